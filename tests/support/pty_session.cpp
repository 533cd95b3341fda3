// The pseudo-terminal driver of the terminal tests.
#include "tests/support/pty_session.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>

#include "tests/support/program_runner.h"

namespace solmek::testing {

// Starts the program in a forked child on a new pseudo-terminal, reads what it writes until the
// terminal closes or the time is up, then reaps it and turns its wait status into an exit code.
// Each chunk read goes into one growing output, which is searched twice: for texts that call for
// typed keys and for window size requests. Each search keeps its own offset. A failed fork returns
// an empty run with exit code -1.
PtyRun RunOnPty(const std::vector<std::string>& argv, const PtyOptions& options) {
  PtyRun run;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  // Made before the fork, so that the child makes no folder of its own.
  const std::map<std::string, std::string> homeEnv = TestHomeEnv();
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return run;
  if (pid == 0) {
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) {
      _exit(127);
    }
    // The sanitizer settings of the test run reach the program too.
    std::vector<std::pair<std::string, std::string>> kept;
    for (const auto& [name, value] : homeEnv) kept.emplace_back(name, value);
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
      if (const char* v = getenv(name)) kept.emplace_back(name, v);
    }
    // Wipes the whole environment, so the settings to keep were copied into strings beforehand.
    clearenv();
    for (const auto& [name, value] : kept) setenv(name.c_str(), value.c_str(), 1);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("TZ", "UTC", 1);
    setenv("PATH", "/usr/bin:/bin", 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // No PATH search happens here, so argv[0] must be a path; a failed start ends as exit code
    // 127.
    execv(args[0], args.data());
    _exit(127);
  }
  size_t scanned = 0;
  size_t nextReply = 0;
  size_t replyScan = 0;
  // One limit for the whole session; new output does not extend it.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (std::chrono::steady_clock::now() > deadline) break;
    // The 100 ms timeout brings a silent program back to the deadline check.
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    ssize_t n = read(master, buf, sizeof buf);
    // On Linux a closed terminal shows up here as a read error (EIO), so a negative count is also
    // a normal end.
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      break;  // the program has ended and the terminal is closed
    }
    run.output.append(buf, static_cast<size_t>(n));
    while (nextReply < options.replies.size()) {
      const auto& [text, keys] = options.replies[nextReply];
      // Searching the collected output rather than the chunk finds a text split between two reads.
      size_t at = run.output.find(text, replyScan);
      if (at == std::string::npos) break;
      replyScan = at + text.size();
      if (write(master, keys.data(), keys.size()) < 0) break;
      ++nextReply;
    }
    for (;;) {
      size_t at = run.output.find("\x1b[8;", scanned);
      if (at == std::string::npos) break;
      size_t end = run.output.find('t', at);
      // An unfinished request leaves `scanned` alone and is tried again after the next read.
      if (end == std::string::npos) break;
      std::string request = run.output.substr(at + 4, end - at - 4);
      run.sizeRequests.push_back(request);
      scanned = end + 1;
      size_t semicolon = request.find(';');
      if (options.followSizeRequests && semicolon != std::string::npos) {
        winsize asked{};
        // atoi stops at the semicolon: "50;80" gives 50 rows here and 80 columns below.
        asked.ws_row = static_cast<unsigned short>(std::atoi(request.c_str()));
        asked.ws_col = static_cast<unsigned short>(std::atoi(request.c_str() + semicolon + 1));
        ioctl(master, TIOCSWINSZ, &asked);
      }
    }
  }
  int status = 0;
  pid_t ended = 0;
  for (int waited = 0; waited < 2000 && ended == 0; waited += 10) {
    ended = waitpid(pid, &status, WNOHANG);
    if (ended == 0) usleep(10000);
  }
  if (ended == 0) {
    // Still running after about two more seconds: killed and reaped, with exitCode left at -1.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  } else if (WIFEXITED(status)) {
    run.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    run.exitCode = 128 + WTERMSIG(status);
  }
  close(master);
  return run;
}

}  // namespace solmek::testing
