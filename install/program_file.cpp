// The solmek program file: the ID search and the block transfers.
#include "install/program_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "install/installer_messages.h"

namespace solmek {
namespace {

FileStatus SystemError(int error) { return FileStatus{error, std::strerror(error)}; }

}  // namespace

ProgramFile::~ProgramFile() {
  if (fd_ >= 0) close(fd_);
}

ProgramFile::ProgramFile(ProgramFile&& other) noexcept : fd_(other.fd_), size_(other.size_) {
  other.fd_ = -1;
}

ProgramFile& ProgramFile::operator=(ProgramFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    size_ = other.size_;
    other.fd_ = -1;
  }
  return *this;
}

FileStatus ProgramFile::Open(const std::string& path, bool readOnly) {
  if (fd_ >= 0) close(fd_);
  // Opened without waiting (a FIFO would wait for a writer) and without becoming the
  // controlling terminal (a device); only a regular file is kept.
  fd_ = open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0) return SystemError(errno);
  struct stat st {};
  FileStatus refused;
  if (fstat(fd_, &st) != 0) {
    refused = SystemError(errno);
  } else if (S_ISDIR(st.st_mode)) {
    refused = SystemError(EISDIR);
  } else if (!S_ISREG(st.st_mode)) {
    refused = FileStatus{EINVAL, std::string(install_msg::kNotRegular)};
  }
  if (!refused.Ok()) {
    close(fd_);
    fd_ = -1;
    return refused;
  }
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  size_ = static_cast<uint64_t>(st.st_size);
  return {};
}

std::optional<size_t> ProgramFile::ReadAt(uint64_t offset, std::span<uint8_t> into,
                                          FileStatus& status) {
  size_t done = 0;
  while (done < into.size()) {
    ssize_t n =
        pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      status = SystemError(errno);
      return std::nullopt;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

std::optional<size_t> ProgramFile::WriteAt(uint64_t offset, std::span<const uint8_t> bytes,
                                           FileStatus& status) {
  // Only bytes that are already there are written over: a block that runs past the end of
  // the file is written short and the file never grows.
  const size_t room =
      offset >= size_ ? 0 : static_cast<size_t>(std::min<uint64_t>(size_ - offset, bytes.size()));
  size_t done = 0;
  while (done < room) {
    ssize_t n = pwrite(fd_, bytes.data() + done, room - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      status = SystemError(errno);
      return std::nullopt;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

FileStatus ProgramFile::Sync() {
  if (fsync(fd_) != 0) return SystemError(errno);
  return {};
}

std::optional<uint64_t> FindIdString(ProgramFile& file, std::span<const uint8_t> id,
                                     FileStatus& status) {
  status = {};
  const size_t n = id.size();
  if (n == 0 || n >= kSearchBlockSize) return std::nullopt;
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(kSearchBlockSize);
  } catch (const std::bad_alloc&) {
    status = FileStatus{FileStatus::kNoMemory, std::string(install_msg::kNoMemory)};
    return std::nullopt;
  }
  auto search = [&](size_t length) -> std::optional<size_t> {
    auto end = buffer.begin() + static_cast<std::ptrdiff_t>(length);
    auto at = std::search(buffer.begin(), end, id.begin(), id.end());
    if (at == end) return std::nullopt;
    return static_cast<size_t>(at - buffer.begin());
  };
  // Short reads inside the file mean it changed under us; treat them as read errors.
  auto readExactly = [&](uint64_t offset, size_t count) {
    std::optional<size_t> got = file.ReadAt(offset, std::span(buffer.data(), count), status);
    if (got && *got != count) {
      status = FileStatus{FileStatus::kReadShort, std::string(install_msg::kReadShort)};
      got.reset();
    }
    return got.has_value();
  };

  const uint64_t size = file.Size();
  uint64_t start = size > kSearchBlockSize ? size - kSearchBlockSize : 0;
  size_t length = static_cast<size_t>(std::min<uint64_t>(size, kSearchBlockSize));
  if (!readExactly(start, length)) return std::nullopt;
  if (auto at = search(length)) return start + *at;

  const size_t step = kSearchBlockSize - n;
  while (start > 0) {
    // Keep the front of the window just searched behind the next one.
    std::copy_n(buffer.begin(), n, buffer.end() - static_cast<std::ptrdiff_t>(n));
    uint64_t next = start > step ? start - step : 0;
    // Near the start of the file only the bytes not yet searched are read, so that the kept
    // bytes follow directly on the bytes read and no false seam can match.
    size_t count = static_cast<size_t>(start - next);
    if (!readExactly(next, count)) return std::nullopt;
    if (count < step) {
      // The ranges may overlap; the target lies before the source, so a forward copy is safe.
      std::copy(buffer.end() - static_cast<std::ptrdiff_t>(n), buffer.end(),
                buffer.begin() + static_cast<std::ptrdiff_t>(count));
    }
    start = next;
    if (auto at = search(count + n)) return start + *at;
  }
  return std::nullopt;
}

FileStatus ReadBlock(ProgramFile& file, uint64_t offset, std::span<uint8_t> into) {
  FileStatus status;
  std::optional<size_t> got = file.ReadAt(offset, into, status);
  if (!got) return status;
  if (*got < into.size()) {
    return FileStatus{FileStatus::kReadShort, std::string(install_msg::kReadShort)};
  }
  return {};
}

FileStatus WriteBlock(ProgramFile& file, uint64_t offset, std::span<const uint8_t> bytes) {
  // A block that does not lie wholly inside the file is not written at all: half a block
  // would leave the program with defaults nobody chose.
  if (offset > file.Size() || bytes.size() > file.Size() - offset) {
    return FileStatus{FileStatus::kWrittenShort, std::string(install_msg::kWrittenShort)};
  }
  FileStatus status;
  std::optional<size_t> put = file.WriteAt(offset, bytes, status);
  if (!put) return status;
  if (*put < bytes.size()) {
    return FileStatus{FileStatus::kWrittenShort, std::string(install_msg::kWrittenShort)};
  }
  return file.Sync();
}

}  // namespace solmek
