// Writing the per-user defaults file.
#include "install/user_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/pending_file.h"
#include "platform/terminal/end_signals.h"

namespace solmek {
namespace {

// When this process began (taken as the program is loaded): a temporary file of ours older
// than that belongs to no store of this run.
timespec Now() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return t;
}
const timespec kProcessStart = Now();

// The characters mkstemp puts in place of "XXXXXX".
constexpr size_t kTemporarySuffix = 6;

std::string Reason(const std::string& what, int error) {
  std::string r = what;
  r += ": ";
  r += std::strerror(error);
  return r;
}

// The folder of `path` ("." for a bare name, "/" for a name at the root) and its last part.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every missing folder of `folder` made, each private to the user.
std::string MakeFolders(const std::string& folder) {
  if (folder.empty()) return "";
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0) {
    return S_ISDIR(st.st_mode) ? std::string() : Reason(folder, ENOTDIR);
  }
  const size_t slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    std::string error = MakeFolders(folder.substr(0, slash));
    if (!error.empty()) return error;
  }
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return Reason(folder, errno);
  return "";
}

// A name mkstemp makes of `base`: base, ".", six letters or digits.
bool IsTemporaryName(std::string_view name, std::string_view base) {
  if (name.size() != base.size() + 1 + kTemporarySuffix) return false;
  if (name.substr(0, base.size()) != base || name[base.size()] != '.') return false;
  for (char c : name.substr(base.size() + 1)) {
    const bool letterOrDigit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit) return false;
  }
  return true;
}

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The temporary files that runs killed in their store (SIGKILL, a power cut) left beside
// `base` in `folder`: regular files of this user, of our name pattern, older than this
// process. Another name, another user's file, a link or a newer file stays.
void RemoveLeftOverTemporaries(const std::string& folder, const std::string& base) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  const int fd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    if (!IsTemporaryName(entry->d_name, base)) continue;
    struct stat st {};
    if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
    if (!Before(st.st_mtim, kProcessStart)) continue;
    unlinkat(fd, entry->d_name, 0);
  }
  closedir(dir);
}

}  // namespace

std::string WriteUserFile(const std::string& path, const std::string& text,
                          const std::function<void()>& committing) {
  const std::string& file = path;
  const std::string folder = FolderOf(file);
  if (std::string error = MakeFolders(folder); !error.empty()) return error;
  RemoveLeftOverTemporaries(folder, BaseOf(file));

  std::string pattern = file + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = -1;
  int makeError = 0;
  {
    // The file is made and its name kept for the end signals as one step: a signal after
    // it removes the file.
    SignalHold hold;
    // mkstemp makes the file with mode 0600.
    fd = mkostemp(name.data(), O_CLOEXEC);
    makeError = errno;
    if (fd >= 0) RemoveOnEndSignal(name.data());
  }
  if (fd < 0) return Reason(folder, makeError);
  const std::string temporary(name.data());
  auto removeTemporary = [&temporary] {
    unlink(temporary.c_str());
    KeepOnEndSignal();
  };
  auto fail = [&temporary, &removeTemporary, fd](int error) {
    close(fd);
    removeTemporary();
    return Reason(temporary, error);
  };
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? errno : EIO);
    done += static_cast<size_t>(n);
  }
  if (fsync(fd) != 0) return fail(errno);
  if (close(fd) != 0) {
    const int error = errno;
    removeTemporary();
    return Reason(temporary, error);
  }
  if (committing) committing();
  if (rename(temporary.c_str(), file.c_str()) != 0) {
    const int error = errno;
    removeTemporary();
    return Reason(file, error);
  }
  KeepOnEndSignal();
  return "";
}

}  // namespace solmek
