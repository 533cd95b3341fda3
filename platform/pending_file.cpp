// The one file an end signal removes before the program ends.
#include "platform/pending_file.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace solmek {
namespace {

// Read by the signal handler: the name is complete whenever `g_pendingSet` is 1.
char g_pending[PATH_MAX]{};
volatile sig_atomic_t g_pendingSet = 0;

}  // namespace

void RemoveOnEndSignal(std::string_view path) {
  g_pendingSet = 0;
  if (path.empty() || path.size() >= sizeof g_pending) return;
  std::memcpy(g_pending, path.data(), path.size());
  g_pending[path.size()] = '\0';
  g_pendingSet = 1;
}

void KeepOnEndSignal() { g_pendingSet = 0; }

void RemovePendingFile() {
  if (g_pendingSet == 0) return;
  g_pendingSet = 0;
  unlink(g_pending);
}

}  // namespace solmek
