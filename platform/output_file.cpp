// Report files emptied when the report is written.
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace solmek {

FILE* OpenOutputFile(const std::string& path, int& err) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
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
  // "w" with fdopen does not truncate: the file keeps its content until EmptyOutputFile.
  FILE* file = fdopen(fd, "w");
  if (file == nullptr) {
    err = errno;
    close(fd);
  }
  return file;
}

bool EmptyOutputFile(FILE* file, int& err) {
  int fd = fileno(file);
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    err = errno;
    return false;
  }
  if (!S_ISREG(st.st_mode)) return true;
  if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) < 0) {
    err = errno;
    return false;
  }
  return true;
}

}  // namespace solmek
