// The terminal given back when a signal ends a run.
#include "platform/terminal/end_signals.h"

#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "platform/pending_file.h"

namespace solmek {
namespace {

// The signals of the terminal (Ctrl-C, Ctrl-\, its hang-up) and the request to end.
constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr size_t kSignalCount = sizeof kEndSignals / sizeof kEndSignals[0];

// What the handler needs. A handler can reach nothing else, so this is the one process-wide
// piece of state of the terminal; the handler reads it with async-signal-safe calls only.
struct EndSignalState {
  bool caught = false;
  volatile sig_atomic_t haveModes = 0;
  termios modes{};
  char bytes[512]{};
  volatile sig_atomic_t length = 0;
  char farewell[256]{};
  volatile sig_atomic_t farewellLength = 0;
  volatile sig_atomic_t exitQuietly = 0;
  struct sigaction previous[kSignalCount] {};
  bool have[kSignalCount]{};
};
EndSignalState g_end;

void OnEndSignal(int sig) {
  RemovePendingFile();
  if (g_end.haveModes != 0) tcsetattr(STDIN_FILENO, TCSANOW, &g_end.modes);
  if (g_end.length > 0) {
    ssize_t ignored = write(STDOUT_FILENO, g_end.bytes, static_cast<size_t>(g_end.length));
    (void)ignored;
  }
  if (g_end.exitQuietly != 0) {
    if (g_end.farewellLength > 0) {
      ssize_t ignored =
          write(STDOUT_FILENO, g_end.farewell, static_cast<size_t>(g_end.farewellLength));
      (void)ignored;
    }
    _exit(0);
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

bool CatchSignal(int sig, bool evenIgnored, struct sigaction& previous) {
  if (sigaction(sig, nullptr, &previous) != 0) return false;
  if (!evenIgnored && previous.sa_handler != SIG_DFL) return false;
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  return sigaction(sig, &action, nullptr) == 0;
}

}  // namespace

void CatchEndSignals(const EndSignalPlan& plan) {
  if (g_end.caught) return;
  g_end.caught = true;
  g_end.haveModes = tcgetattr(STDIN_FILENO, &g_end.modes) == 0 ? 1 : 0;
  if (!plan.farewell.empty()) {
    // The farewell is a line of its own.
    size_t n = plan.farewell.size() < sizeof g_end.farewell - 1 ? plan.farewell.size()
                                                                : sizeof g_end.farewell - 1;
    std::memcpy(g_end.farewell, plan.farewell.data(), n);
    g_end.farewell[n] = '\n';
    g_end.farewellLength = static_cast<sig_atomic_t>(n + 1);
    g_end.exitQuietly = 1;
  }
  for (size_t i = 0; i < kSignalCount; ++i) {
    g_end.have[i] = CatchSignal(kEndSignals[i], plan.evenIgnored, g_end.previous[i]);
  }
}

void ReleaseEndSignals() {
  if (!g_end.caught) return;
  for (size_t i = 0; i < kSignalCount; ++i) {
    if (g_end.have[i]) sigaction(kEndSignals[i], &g_end.previous[i], nullptr);
    g_end.have[i] = false;
  }
  g_end.length = 0;
  g_end.exitQuietly = 0;
  g_end.farewellLength = 0;
  g_end.caught = false;
}

void SetRestoreBytes(std::string_view bytes) {
  // The handler sees either no bytes or all of them, never a half-written copy.
  g_end.length = 0;
  size_t n = bytes.size() < sizeof g_end.bytes ? bytes.size() : sizeof g_end.bytes;
  std::memcpy(g_end.bytes, bytes.data(), n);
  g_end.length = static_cast<sig_atomic_t>(n);
}

namespace {

sigset_t EndSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kEndSignals) sigaddset(&set, s);
  return set;
}

}  // namespace

SignalHold::SignalHold() {
  sigset_t block = EndSignalSet();
  sigprocmask(SIG_BLOCK, &block, &saved_);
}

SignalHold::~SignalHold() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

void HoldEndSignalsUntilExit() {
  sigset_t block = EndSignalSet();
  sigprocmask(SIG_BLOCK, &block, nullptr);
}

}  // namespace solmek
