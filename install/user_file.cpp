// Writing the per-user defaults file.
#include "install/user_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace solmek {
namespace {

std::string Reason(const std::string& what, int error) {
  std::string r = what;
  r += ": ";
  r += std::strerror(error);
  return r;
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

}  // namespace

std::string WriteUserFile(const std::string& path, const std::string& text) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  if (std::string error = MakeFolders(folder); !error.empty()) return error;

  std::string pattern = path + ".XXXXXX";
  // mkostemp writes the chosen name over the X's, so it needs a writable, terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkstemp makes the file with mode 0600.
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return Reason(folder, errno);
  const std::string temporary(name.data());
  // The error comes in by value because close and unlink may change errno.
  auto fail = [&temporary, fd](int error) {
    close(fd);
    unlink(temporary.c_str());
    return Reason(temporary, error);
  };
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as EIO, or the loop might never end.
    if (n <= 0) return fail(n < 0 ? errno : EIO);
    done += static_cast<size_t>(n);
  }
  // The text must reach the disk before the rename puts it in place of the old file.
  if (fsync(fd) != 0) return fail(errno);
  // fail is not used here, as it would close the descriptor twice.
  if (close(fd) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    return Reason(temporary, error);
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    return Reason(path, error);
  }
  return "";
}

}  // namespace solmek
