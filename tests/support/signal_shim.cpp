// Preloaded into a program by the tests: sends the program SIGTERM (or the signal numbered
// by SOLMEK_SIGNAL) right after the call named by SOLMEK_SIGNAL_AFTER ("pwrite", "fsync",
// "mkostemp" or "rename") returns, so that a signal lands exactly inside a write that must
// not be lost.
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

void SendSignal() {
  const char* number = std::getenv("SOLMEK_SIGNAL");
  kill(getpid(), number != nullptr ? std::atoi(number) : SIGTERM);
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
  if (SignalAfter("pwrite")) SendSignal();
  return n;
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
  ssize_t n = real(fd, buf, count, offset);
  if (SignalAfter("pwrite")) SendSignal();
  return n;
}

int fsync(int fd) {
  static auto real = Next<int (*)(int)>("fsync");
  int result = real(fd);
  if (SignalAfter("fsync")) SendSignal();
  return result;
}

int mkostemp(char* name, int flags) {
  static auto real = Next<int (*)(char*, int)>("mkostemp");
  int fd = real(name, flags);
  if (SignalAfter("mkostemp")) SendSignal();
  return fd;
}

int mkostemp64(char* name, int flags) {
  static auto real = Next<int (*)(char*, int)>("mkostemp64");
  int fd = real(name, flags);
  if (SignalAfter("mkostemp")) SendSignal();
  return fd;
}

int rename(const char* from, const char* to) {
  static auto real = Next<int (*)(const char*, const char*)>("rename");
  int result = real(from, to);
  if (SignalAfter("rename")) SendSignal();
  return result;
}

}  // extern "C"
