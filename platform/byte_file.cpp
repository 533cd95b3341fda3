// Input files read by offset.
#include "platform/byte_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace solmek {
namespace {

// Reads go through pread at an explicit offset, so the descriptor's own position is neither used
// nor moved. OpenByteFile passes on a descriptor only after fstat has shown a regular file; the
// object then owns it and closes it on destruction.
class DiskByteFile final : public ByteFile {
 public:
  DiskByteFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
  ~DiskByteFile() override { close(fd_); }
  uint64_t Size() const override { return size_; }

  size_t ReadAt(uint64_t offset, uint8_t* into, size_t count) override {
    size_t done = 0;
    while (done < count) {
      // pread may give fewer bytes than asked, so the rest is asked for again. An interrupted call
      // is repeated; end of file or another error keeps what came before.
      ssize_t n = pread(fd_, into + done, count - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    return done;
  }

 private:
  int fd_;
  uint64_t size_;
};

}  // namespace

std::unique_ptr<ByteFile> OpenByteFile(const std::string& path, std::string& error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    close(fd);
    return nullptr;
  }
  return std::make_unique<DiskByteFile>(fd, static_cast<uint64_t>(st.st_size));
}

size_t MemoryByteFile::ReadAt(uint64_t offset, uint8_t* into, size_t count) {
  if (offset >= bytes_.size()) return 0;
  // The test above keeps this subtraction from wrapping: with 10 bytes, offset 8 and count 5 give
  // 2.
  size_t n = std::min<size_t>(count, bytes_.size() - static_cast<size_t>(offset));
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), n, into);
  return n;
}

}  // namespace solmek
