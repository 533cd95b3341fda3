// A disk that fills up, for the tests: preloaded into a program, it lets writes to files in
// the folder FULL_DISK_DIR take FULL_DISK_BYTES bytes in all, then fails them with ENOSPC as
// a full disk does (the write that crosses the limit writes what fits). Other writes pass.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef ssize_t (*WriteFunction)(int, const void*, size_t);

static long long written;

// Whether `fd` is a file in the full folder.
static int OnFullDisk(int fd) {
  const char* dir = getenv("FULL_DISK_DIR");
  if (dir == NULL || *dir == '\0') return 0;
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return 0;
  path[n] = '\0';
  size_t length = strlen(dir);
  return strncmp(path, dir, length) == 0 && path[length] == '/';
}

ssize_t write(int fd, const void* data, size_t size) {
  static WriteFunction next;
  if (next == NULL) {
    // dlsym hands out an object pointer; POSIX guarantees it converts to the function's.
    void* found = dlsym(RTLD_NEXT, "write");
    memcpy(&next, &found, sizeof next);
  }
  if (size > 0 && OnFullDisk(fd)) {
    const char* limitText = getenv("FULL_DISK_BYTES");
    long long limit = limitText == NULL ? 0 : atoll(limitText);
    long long room = limit - written;
    if (room <= 0) {
      errno = ENOSPC;
      return -1;
    }
    if ((long long)size > room) size = (size_t)room;
    ssize_t n = next(fd, data, size);
    if (n > 0) written += n;
    return n;
  }
  return next(fd, data, size);
}
