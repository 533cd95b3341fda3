// Drives a program on a real terminal for the tests: a private tmux server with one window of
// a fixed size, keys sent in, the screen read back.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace solmek::testing {

class TmuxSession {
 public:
  struct Options {
    int columns = 80;
    int rows = 25;
    std::string workingDirectory;
    // Added to TERM=xterm-256color LC_ALL=C.UTF-8 TZ=UTC, HOME and XDG_CONFIG_HOME
    // (TestHomeEnv()).
    std::map<std::string, std::string> env;
    std::string fakeTime;  // "1995-05-14 08:30:00" to fix the clock
  };

  /// Starts `argv` in a new window; the window stays after the program ends, so that the
  /// screen it leaves behind can be read.
  TmuxSession(const std::vector<std::string>& argv, const Options& options);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  /// tmux key names or literal text, as `tmux send-keys` takes them ("Escape", "Enter", "M-p").
  void SendKeys(const std::vector<std::string>& keys);

  /// Bytes typed as they stand (send-keys -l), such as a terminal's own escape sequence for
  /// a key.
  void SendText(const std::string& text);

  /// The screen as text, one string per row (trailing blanks removed by tmux).
  std::vector<std::string> Screen();
  /// Every line the pane has shown, scrolled away or not, with the lines the terminal
  /// wrapped joined again (trailing blanks and empty rows at the end removed).
  std::vector<std::string> History();
  /// The screen with colour escapes (capture-pane -e).
  std::string ScreenWithAttributes();
  /// The text at a row and column (both from 1), `length` characters (UTF-8 aware).
  std::string StringAt(int row, int column, size_t length);

  /// A tmux format of the pane, such as "#{alternate_on}", "#{cursor_flag}" or "#{pane_tty}".
  std::string Format(const std::string& format);

  /// Ends the tmux server, and with it the pane's terminal, as closing the terminal window
  /// does; the programs in the pane are left to notice it themselves.
  void KillServer();

  /// Waits until `text` shows anywhere on the screen; false after the timeout.
  bool WaitForText(const std::string& text, int timeoutMs = 5000);
  /// Waits for the program to end; its exit code, or none after the timeout.
  std::optional<int> WaitForExit(int timeoutMs = 5000);

 private:
  std::string Tmux(const std::string& args);

  std::string dir_;
  std::string socket_;
  std::string exitFile_;
};

/// A text quoted for the shell.
std::string ShellQuote(const std::string& text);

}  // namespace solmek::testing
