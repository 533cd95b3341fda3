// The terminal given back when a signal ends a run: the one signal state of both programs.
#pragma once

#include <signal.h>

#include <string_view>

namespace solmek {

/// How the end signals (SIGINT, SIGTERM, SIGHUP and SIGQUIT) give the terminal back and then
/// end the program.
struct EndSignalPlan {
  /// Also a signal the parent ignores; otherwise only one that still has its default action
  /// is caught (under nohup an ignored signal stays ignored).
  bool evenIgnored = false;
  /// Empty: the signal then ends the program as it would have (exit status 128 + signal).
  /// Otherwise this line is written and the program exits with status 0.
  std::string_view farewell;
};

/// Saves the terminal's modes (standard input) and catches the plan's signals. When one
/// arrives, the saved modes come back, the restore bytes and the farewell are written to
/// standard output with write(2), and the program ends as the plan says. Calling it again
/// before ReleaseEndSignals changes nothing.
void CatchEndSignals(const EndSignalPlan& plan = {});

/// Puts the actions found back and forgets the restore bytes.
void ReleaseEndSignals();

/// The bytes that give the screen back (leave the full screen, normal cursor, the size of
/// the start); empty while there is nothing to undo but the modes. At most 512 bytes.
void SetRestoreBytes(std::string_view bytes);

/// Holds off the end signals for its lifetime, so that a write in progress is completed
/// before a signal ends the program.
class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t saved_;
};

/// Holds off the end signals for the rest of the program: a signal that comes from now on
/// never ends it and is dropped when it exits. For work whose outcome must be reported as
/// it went (a block written into a file, then the message that says so).
void HoldEndSignalsUntilExit();

}  // namespace solmek
