// Writing the per-user defaults file.
#include "install/user_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "install/installer_messages.h"
#include "platform/pending_file.h"
#include "platform/terminal/end_signals.h"

namespace solmek {
namespace {

namespace m = install_msg;

// When this process began (taken as the program is loaded): a temporary file of ours older
// than that belongs to no store of this run.
timespec Now() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return t;
}
const timespec kProcessStart = Now();

// The links followed on one path at most, as the system's own limit.
constexpr int kMaxLinks = 40;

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

// The parts of `path` between slashes, pushed so that the first part is at the back.
void PushParts(std::string_view path, std::vector<std::string>& rest) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at < path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    if (end > at) parts.emplace_back(path.substr(at, end - at));
    at = end + 1;
  }
  rest.insert(rest.end(), parts.rbegin(), parts.rend());
}

struct Followed {
  std::string path;   // absolute, without links up to the first part that is not there
  std::string error;  // why it was not followed
};

// `path` followed part by part as the system follows it, every link replaced by what it
// names. As root a link is taken only when it and what it leads to are root's, so that
// another user's link never leads root's write elsewhere.
Followed FollowLinks(const std::string& path, bool asRoot) {
  Followed out;
  std::vector<std::string> rest;
  if (path.empty() || path[0] != '/') {
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) == nullptr) {
      out.error = Reason(".", errno);
      return out;
    }
    PushParts(here, rest);
  }
  // A relative path's parts come after those of the current folder.
  std::vector<std::string> own;
  PushParts(path, own);
  rest.insert(rest.begin(), own.begin(), own.end());
  std::string resolved;  // "" is the root
  bool missing = false;
  int links = 0;
  while (!rest.empty()) {
    const std::string part = rest.back();
    rest.pop_back();
    if (part == ".") continue;
    if (part == ".." && !missing) {
      const size_t slash = resolved.find_last_of('/');
      resolved.resize(slash == std::string::npos ? 0 : slash);
      continue;
    }
    std::string next = resolved + "/" + part;
    if (missing) {
      resolved = std::move(next);
      continue;
    }
    struct stat st {};
    if (lstat(next.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        out.error = Reason(next, errno);
        return out;
      }
      missing = true;
      resolved = std::move(next);
      continue;
    }
    if (!S_ISLNK(st.st_mode)) {
      resolved = std::move(next);
      continue;
    }
    if (++links > kMaxLinks) {
      out.error = Reason(path, ELOOP);
      return out;
    }
    if (asRoot) {
      struct stat target {};
      if (st.st_uid != 0) {
        out.error = next + std::string(m::kLinkNotRoots);
        return out;
      }
      if (stat(next.c_str(), &target) == 0 && target.st_uid != 0) {
        out.error = next + std::string(m::kLinkToNotRoots);
        return out;
      }
    }
    char text[PATH_MAX];
    const ssize_t n = readlink(next.c_str(), text, sizeof text - 1);
    if (n < 0) {
      out.error = Reason(next, errno);
      return out;
    }
    if (n > 0 && text[0] == '/') resolved.clear();
    PushParts(std::string_view(text, static_cast<size_t>(n)), rest);
  }
  out.path = resolved.empty() ? "/" : resolved;
  return out;
}

// Every missing folder of `folder` made, each private to the user.
std::string MakeFolders(const std::string& folder) {
  // A path such as /defaults gives an empty folder name, with nothing to make.
  if (folder.empty()) return "";
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0) {
    return S_ISDIR(st.st_mode) ? std::string() : Reason(folder, ENOTDIR);
  }
  const size_t slash = folder.find_last_of('/');
  // Parents come first because mkdir makes one level: with just a there, a/b/c makes b and then c.
  // The test for > 0 ends the climb at the root.
  if (slash != std::string::npos && slash > 0) {
    std::string error = MakeFolders(folder.substr(0, slash));
    if (!error.empty()) return error;
  }
  // EEXIST means the folder appeared after the stat above, which is as good as making it.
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

UserFileTarget ResolveUserFile(const std::string& path) {
  UserFileTarget target;
  target.file = path;
  const bool asRoot = geteuid() == 0;
  if (asRoot) {
    Followed folder = FollowLinks(FolderOf(path), true);
    if (!folder.error.empty()) {
      target.error = folder.error;
      return target;
    }
  }
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
  Followed to = FollowLinks(path, asRoot);
  if (!to.error.empty()) {
    target.error = to.error;
    return target;
  }
  std::string refused = path + std::string(m::kLinkTo) + to.path;
  if (stat(to.path.c_str(), &st) != 0) {
    target.error = refused + std::string(m::kLinkTargetMissing);
  } else if (!S_ISREG(st.st_mode)) {
    target.error = refused + std::string(m::kLinkTargetNotRegular);
  } else if (st.st_uid != geteuid()) {
    target.error = refused + std::string(m::kLinkTargetOfAnother);
  } else {
    target.file = to.path;
    target.throughLink = true;
  }
  return target;
}

std::string WriteUserFile(const std::string& path, const std::string& text,
                          const std::function<void()>& committing) {
  const UserFileTarget target = ResolveUserFile(path);
  if (!target.error.empty()) return target.error;
  const std::string& file = target.file;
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
