// The terminal given back when Ctrl-C or SIGTERM ends a run.
#include "platform/end_signals.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

namespace solmek {
namespace {

// What the handler needs. A handler can reach nothing else, so this is the one process-wide
// piece of state of the terminal; the handler reads it with async-signal-safe calls only.
struct EndSignalState {
  bool caught = false;
  volatile sig_atomic_t haveModes = 0;
  termios modes{};
  char bytes[512]{};
  volatile sig_atomic_t length = 0;
  struct sigaction previousInt {};
  struct sigaction previousTerm {};
  bool haveInt = false;
  bool haveTerm = false;
};
EndSignalState g_end;

void OnEndSignal(int sig) {
  if (g_end.haveModes != 0) tcsetattr(STDIN_FILENO, TCSANOW, &g_end.modes);
  if (g_end.length > 0) {
    ssize_t ignored = write(STDOUT_FILENO, g_end.bytes, static_cast<size_t>(g_end.length));
    (void)ignored;
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

bool CatchSignal(int sig, struct sigaction& previous) {
  if (sigaction(sig, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL) return false;
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  return sigaction(sig, &action, nullptr) == 0;
}

}  // namespace

void CatchEndSignals() {
  if (g_end.caught) return;
  g_end.caught = true;
  g_end.haveModes = tcgetattr(STDIN_FILENO, &g_end.modes) == 0 ? 1 : 0;
  g_end.haveInt = CatchSignal(SIGINT, g_end.previousInt);
  g_end.haveTerm = CatchSignal(SIGTERM, g_end.previousTerm);
}

void ReleaseEndSignals() {
  if (!g_end.caught) return;
  if (g_end.haveInt) sigaction(SIGINT, &g_end.previousInt, nullptr);
  if (g_end.haveTerm) sigaction(SIGTERM, &g_end.previousTerm, nullptr);
  g_end.haveInt = g_end.haveTerm = false;
  g_end.length = 0;
  g_end.caught = false;
}

void SetRestoreBytes(std::string_view bytes) {
  // The handler sees either no bytes or all of them, never a half-written copy.
  g_end.length = 0;
  size_t n = bytes.size() < sizeof g_end.bytes ? bytes.size() : sizeof g_end.bytes;
  std::memcpy(g_end.bytes, bytes.data(), n);
  g_end.length = static_cast<sig_atomic_t>(n);
}

}  // namespace solmek
