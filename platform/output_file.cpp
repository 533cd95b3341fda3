// Report files, replaced by a complete report or left as they were.
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/pending_file.h"

namespace solmek {
namespace {

// Bytes gathered before they go to the file: large writes, few system calls.
constexpr size_t kBufferSize = 64 * 1024;

// Room kept in a file name for the temporary file's dot and suffix (NAME_MAX is 255).
constexpr size_t kTemporaryBaseMax = 200;

// Names whose files are not plain disk files even when they look like one (/dev/stdout
// leads to whatever standard output is, /proc/self/fd/N to an open file).
bool IsSystemName(const std::string& path) {
  return path.starts_with("/dev/") || path.starts_with("/proc/");
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new, empty file beside `path`, named after it: the descriptor and its name in `name`, or
// -1 with errno set.
int MakeTemporary(const std::string& path, std::string& name) {
  std::string base = BaseOf(path);
  if (base.size() > kTemporaryBaseMax) base.resize(kTemporaryBaseMax);
  std::string pattern = FolderOf(path) + "." + base + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = mkostemp(buffer.data(), O_CLOEXEC);
  if (fd >= 0) name = buffer.data();
  return fd;
}

// The mode a file created with 0666 gets under the process's umask.
mode_t CreatedMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ReportFile::ReportFile(int fd, std::string target, std::string temporary)
    : fd_(fd), target_(std::move(target)), temporary_(std::move(temporary)) {
  buffer_.reserve(kBufferSize);
  if (!temporary_.empty()) RemoveOnEndSignal(temporary_);
}

ReportFile::~ReportFile() {
  if (fd_ >= 0) close(fd_);
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    KeepOnEndSignal();
  }
}

std::unique_ptr<ReportFile> ReportFile::Open(const std::string& path, int& err) {
  auto inPlace = [&](int fd) -> std::unique_ptr<ReportFile> {
    if (fd < 0) fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      err = errno;
      return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      close(fd);
      err = EISDIR;
      return nullptr;
    }
    return std::unique_ptr<ReportFile>(new ReportFile(fd, path, ""));
  };

  if (IsSystemName(path) || BaseOf(path).empty()) return inPlace(-1);
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    struct stat link {};
    // Not there: the report becomes a new file. A dangling link, or a name that cannot be
    // looked at, is opened as before (and fails as before).
    if (errno != ENOENT || lstat(path.c_str(), &link) == 0) return inPlace(-1);
    std::string temporary;
    int fd = MakeTemporary(path, temporary);
    if (fd < 0) {
      err = errno;
      return nullptr;
    }
    fchmod(fd, CreatedMode());
    return std::unique_ptr<ReportFile>(new ReportFile(fd, path, temporary));
  }
  if (!S_ISREG(st.st_mode)) return inPlace(-1);

  // An existing report: it must be writable as it is, as when it is overwritten in place.
  int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return nullptr;
  }
  // A file with other names keeps them only when written in place.
  if (st.st_nlink > 1) return inPlace(fd);
  // The file itself is replaced, not a link that leads to it.
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return inPlace(fd);
  std::string target = resolved;
  free(resolved);  // NOLINT(cppcoreguidelines-no-malloc): realpath's buffer
  if (IsSystemName(target)) return inPlace(fd);
  std::string temporary;
  int tmp = MakeTemporary(target, temporary);
  if (tmp < 0) return inPlace(fd);  // a folder we may not create files in
  close(fd);
  // The owner first: a change of owner may clear the set-id bits of the mode.
  if (fchown(tmp, st.st_uid, st.st_gid) != 0) {
    // Only root may give a file away; the group alone may still be ours to keep.
    (void)!fchown(tmp, static_cast<uid_t>(-1), st.st_gid);
  }
  fchmod(tmp, st.st_mode & 07777);
  return std::unique_ptr<ReportFile>(new ReportFile(tmp, target, temporary));
}

bool ReportFile::WriteAll(const char* data, size_t size, int& err) {
  while (size > 0) {
    ssize_t n = ::write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A file written in place is emptied when its report begins, not when it is opened.
bool ReportFile::Begin(int& err) {
  if (begun_) return true;
  begun_ = true;
  if (!temporary_.empty()) return true;
  struct stat st {};
  if (fstat(fd_, &st) != 0) {
    err = errno;
    return false;
  }
  if (S_ISREG(st.st_mode) && (ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) < 0)) {
    err = errno;
    return false;
  }
  return true;
}

bool ReportFile::Write(std::string_view bytes, int& err) {
  if (!Begin(err)) return false;
  if (buffer_.size() + bytes.size() > kBufferSize) {
    if (!WriteBuffer(err)) return false;
    if (bytes.size() >= kBufferSize) return WriteAll(bytes.data(), bytes.size(), err);
  }
  buffer_.append(bytes);
  return true;
}

bool ReportFile::Flush(int& err) {
  // Nobody reads a temporary file before it is put in place: its bytes wait for a full
  // buffer or the commit (one write for many pages).
  if (!temporary_.empty()) return true;
  return WriteBuffer(err);
}

bool ReportFile::WriteBuffer(int& err) {
  if (!Begin(err)) return false;
  bool ok = WriteAll(buffer_.data(), buffer_.size(), err);
  buffer_.clear();
  return ok;
}

bool ReportFile::Commit(int& err) {
  if (!WriteBuffer(err)) return false;
  if (temporary_.empty()) {
    int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
      err = errno;
      return false;
    }
    return true;
  }
  // No sync: a report is made again by another run, and the rename alone decides which
  // report the name holds (a write or close that fails leaves the earlier one). Waiting for
  // the disk took more time than the rest of a year's report.
  int fd = fd_;
  fd_ = -1;
  bool ok = close(fd) == 0;
  if (!ok) err = errno;
  if (ok && rename(temporary_.c_str(), target_.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) return false;  // the destructor removes the temporary file
  temporary_.clear();
  KeepOnEndSignal();
  return true;
}

}  // namespace solmek
