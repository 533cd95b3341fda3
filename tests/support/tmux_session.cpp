// The tmux driver of the terminal tests.
#include "tests/support/tmux_session.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/program_runner.h"

namespace solmek::testing {

// Runs a program in a pane of a private tmux server and looks at it through single tmux commands.
// The constructor puts together the environment and a shell line and opens the window; later calls
// reach the same server through the socket in the session's own temporary directory. The exit code
// takes another way: the pane's shell writes it to a file, which WaitForExit polls. ShellQuote
// holds the nested command lines together: it closes the quotes around an inner quote, escapes
// that one and opens them again, so it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

namespace {

// Gives back standard output only. A command that cannot be started yields an empty text, and the
// exit status is dropped.
std::string RunCapture(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

TmuxSession::TmuxSession(const std::vector<std::string>& argv, const Options& options) {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/solmek_tmux_XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  // mkdtemp writes the final name over the X's, so it needs a writable buffer that ends in NUL.
  buf.push_back('\0');
  dir_ = mkdtemp(buf.data());
  socket_ = dir_ + "/socket";
  exitFile_ = dir_ + "/exit";

  std::map<std::string, std::string> env = TestHomeEnv();
  // insert leaves a key that TestHomeEnv already set as it is, while the assignments further down
  // replace it, so a caller's options.env wins over these defaults.
  env.insert({{"TERM", "xterm-256color"},
              {"LC_ALL", "C.UTF-8"},
              {"TZ", "UTC"},
              {"PATH", "/usr/bin:/bin"}});
  // env -i below empties the environment, so sanitizer settings have to be carried over by name.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* v = std::getenv(name)) env[name] = v;
  }
  for (const auto& [k, v] : options.env) env[k] = v;
  if (!options.fakeTime.empty()) AddFakeTime(env, options.fakeTime);
  // The shell outlives a Ctrl-C or Ctrl-\ sent to the program (its trap is no ignore, so the
  // program still gets the signal's default action), and writes the exit code.
  std::string command =
      "trap : INT QUIT; cd " +
      ShellQuote(options.workingDirectory.empty() ? std::filesystem::current_path().string()
                                                  : options.workingDirectory) +
      " && env -i";
  for (const auto& [k, v] : env) command += " " + ShellQuote(k + "=" + v);
  for (const std::string& a : argv) command += " " + ShellQuote(a);
  // The semicolons let the exit code be written however the program ended, and the sleep then
  // keeps the pane open for ten minutes.
  command += "; echo $? > " + ShellQuote(exitFile_) + "; exec sleep 600";

  // Quoted twice because two shells unwrap it: the one popen starts and the one tmux starts. The
  // empty configuration keeps a user's tmux settings out.
  Tmux("-f /dev/null new-session -d -s t -x " + std::to_string(options.columns) + " -y " +
       std::to_string(options.rows) + " " + ShellQuote("sh -c " + ShellQuote(command)));
  // The status line would take a row, so it goes before the window is set to its full size.
  Tmux("set-option -t t status off");
  Tmux("resize-window -t t -x " + std::to_string(options.columns) + " -y " +
       std::to_string(options.rows));
}

TmuxSession::~TmuxSession() {
  // The server must end before its socket's directory is removed. The error code keeps a failed
  // removal from throwing out of the destructor.
  Tmux("kill-server");
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string TmuxSession::Tmux(const std::string& args) {
  return RunCapture("tmux -S " + ShellQuote(socket_) + " " + args + " 2>/dev/null");
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  for (const std::string& k : keys) {
    Tmux("send-keys -t t " + ShellQuote(k));
    // Without a pause, an Escape and the letter after it could arrive together and be read as Alt
    // with that letter.
    Sleep(50);
  }
}

void TmuxSession::SendText(const std::string& text) {
  Tmux("send-keys -l -t t " + ShellQuote(text));
  Sleep(50);
}

namespace {

std::vector<std::string> Rows(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

}  // namespace

std::vector<std::string> TmuxSession::Screen() { return Rows(Tmux("capture-pane -p -t t")); }

std::vector<std::string> TmuxSession::History() {
  std::vector<std::string> rows = Rows(Tmux("capture-pane -p -J -S - -t t"));
  // For a row of blanks find_last_not_of gives npos, and adding 1 wraps to 0, so the whole row is
  // erased.
  for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

std::string TmuxSession::ScreenWithAttributes() { return Tmux("capture-pane -p -e -t t"); }

std::string TmuxSession::StringAt(int row, int column, size_t length) {
  std::vector<std::string> rows = Screen();
  if (row < 1 || static_cast<size_t>(row) > rows.size()) return "";
  const std::string& line = rows[static_cast<size_t>(row - 1)];
  // Walk UTF-8 characters to the column.
  size_t i = 0;
  // Each step passes one lead byte and its continuation bytes (10xxxxxx). A double-width character
  // therefore counts as one column here. A line that is too short gives an empty text.
  for (int c = 1; c < column && i < line.size(); ++c) {
    ++i;
    while (i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) ++i;
  }
  size_t start = i;
  for (size_t n = 0; n < length && i < line.size(); ++n) {
    ++i;
    while (i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) ++i;
  }
  std::string out = line.substr(start, i - start);
  return out;
}

std::string TmuxSession::Format(const std::string& format) {
  std::string out = Tmux("display-message -p -t t " + ShellQuote(format));
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

void TmuxSession::KillServer() { Tmux("kill-server"); }

bool TmuxSession::WaitForText(const std::string& text, int timeoutMs) {
  // Only the sleeps are counted, so the real wait is somewhat longer, and a timeout of 0 still
  // looks once. The text must stand within one row.
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    for (const std::string& row : Screen()) {
      if (row.find(text) != std::string::npos) return true;
    }
    Sleep(50);
  }
  return false;
}

std::optional<int> TmuxSession::WaitForExit(int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    std::ifstream in(exitFile_);
    int code;
    // Reading fails while the file is absent or still empty, and the next round opens it afresh. A
    // program ended by SIGTERM shows as 143, the shell's 128 plus the signal number.
    if (in >> code) return code;
    Sleep(50);
  }
  return std::nullopt;
}

}  // namespace solmek::testing
