// DOS-style file search with a case-insensitive fallback.
#include "platform/file_search.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace solmek {
namespace {

// stat follows symbolic links, so a link to a regular file counts, while a directory or a missing
// name does not.
bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Looks for `file` in `directory` ("" = current directory): exactly, then ignoring case.
// Gives the path as `prefix` + the name found.
std::optional<std::string> FindIn(const std::string& directory, const std::string& file,
                                  const std::string& prefix) {
  // The exact name wins; the directory is scanned only when it is missing.
  if (IsRegularFile(prefix + file)) return prefix + file;
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = readdir(dir)) {
    // A directory whose name matches is passed over and the scan goes on. If several files differ
    // only in case, the first one readdir delivers is taken, and that order is not defined.
    if (strcasecmp(e->d_name, file.c_str()) == 0 && IsRegularFile(prefix + e->d_name)) {
      found = prefix + e->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

// An empty directory stays empty, because adding a slash would turn it into the root.
std::string JoinDirectory(std::string_view dir) {
  std::string d(dir);
  if (!d.empty() && d.back() != '/') d += '/';
  return d;
}

}  // namespace

std::optional<std::string> FindFile(std::string_view name, std::string_view ownDirectory,
                                    std::string_view pathList) {
  if (name.empty()) return std::nullopt;
  std::string n(name);
  size_t slash = n.rfind('/');
  // The slash stays with the directory part: "sub/CAL.APP" gives "sub/" and "CAL.APP". Only the
  // file part is matched ignoring case.
  std::string dirPart = slash == std::string::npos ? "" : n.substr(0, slash + 1);
  std::string filePart = slash == std::string::npos ? n : n.substr(slash + 1);
  if (filePart.empty()) return std::nullopt;
  if (auto f = FindIn(dirPart.empty() ? "" : dirPart, filePart, dirPart)) return f;
  if (n.front() == '/') return std::nullopt;

  std::vector<std::string> dirs;
  if (!ownDirectory.empty()) dirs.push_back(std::string(ownDirectory));
  size_t start = 0;
  // Empty pieces are skipped: "a::b" gives "a" and "b". After the last piece, start becomes size +
  // 1, which ends the loop.
  while (start <= pathList.size()) {
    size_t end = pathList.find(':', start);
    if (end == std::string_view::npos) end = pathList.size();
    if (end > start) dirs.emplace_back(pathList.substr(start, end - start));
    start = end + 1;
  }
  for (const std::string& d : dirs) {
    std::string prefix = JoinDirectory(d) + dirPart;
    if (auto f = FindIn(prefix, filePart, prefix)) return f;
  }
  return std::nullopt;
}

std::string OwnDirectory() {
  std::vector<char> buf(4096);
  // readlink writes no terminating zero, so the path is built from the returned length.
  ssize_t len = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (len <= 0) return "";
  std::string path(buf.data(), static_cast<size_t>(len));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

}  // namespace solmek
