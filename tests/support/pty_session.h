// Runs a program on a pseudo-terminal of our own and keeps every byte it writes: for what a
// terminal multiplexer hides, such as the window size requests of /V.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace solmek::testing {

struct PtyRun {
  int exitCode = -1;                      // -1 when the program did not end within the time allowed
  std::string output;                     // every byte written to the terminal
  std::vector<std::string> sizeRequests;  // "50;80" for each CSI 8;50;80 t, in order
};

struct PtyOptions {
  int rows = 25;
  int columns = 80;
  std::string workingDirectory;
  /// Act like a terminal that takes up the sizes asked for (CSI 8;rows;columns t).
  bool followSizeRequests = true;
  /// Keys typed in answer to the screen, in order: once the first text of a pair shows (after
  /// the text of the pair before), the second is written to the terminal as typed bytes.
  std::vector<std::pair<std::string, std::string>> replies;
};

/// Runs `argv` with TERM=xterm-256color LC_ALL=C.UTF-8 TZ=UTC on a new terminal and waits at
/// most 10 seconds for it to end.
PtyRun RunOnPty(const std::vector<std::string>& argv, const PtyOptions& options);

}  // namespace solmek::testing
