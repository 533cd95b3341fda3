// Preloaded into a program by the tests: sends the program SIGTERM right after the system
// call named by SOLMEK_SIGNAL_AFTER ("pwrite" or "fsync") returns, so that a signal lands
// exactly inside a write that must not be lost.
#include <dlfcn.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

bool SignalAfter(const char* call) {
  const char* wanted = std::getenv("SOLMEK_SIGNAL_AFTER");
  return wanted != nullptr && std::strcmp(wanted, call) == 0;
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  ssize_t n = real(fd, buf, count, offset);
  if (SignalAfter("pwrite")) kill(getpid(), SIGTERM);
  return n;
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
  ssize_t n = real(fd, buf, count, offset);
  if (SignalAfter("pwrite")) kill(getpid(), SIGTERM);
  return n;
}

int fsync(int fd) {
  static auto real = Next<int (*)(int)>("fsync");
  int result = real(fd);
  if (SignalAfter("fsync")) kill(getpid(), SIGTERM);
  return result;
}

}  // extern "C"
