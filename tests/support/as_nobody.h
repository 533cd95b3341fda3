// Running a test's program as the user nobody when the tests run as root, so that file
// permissions are checked as for any user (root passes every check).
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace solmek::testing {

inline constexpr const char* kSetpriv = "/usr/bin/setpriv";

/// False only when the tests run as root and setpriv (util-linux) is missing.
inline bool CanRunAsNobody() { return geteuid() != 0 || access(kSetpriv, X_OK) == 0; }

/// `argv` as the user nobody (uid and gid 65534, no other groups) runs it when the tests run
/// as root, else as it stands. What the program must reach has to be open to that user.
inline std::vector<std::string> AsNobody(std::vector<std::string> argv) {
  if (geteuid() != 0) return argv;
  argv.insert(argv.begin(), {kSetpriv, "--reuid=65534", "--regid=65534", "--clear-groups"});
  return argv;
}

/// Runs `argv` with the test's environment, standard output and error; its exit code, or -1
/// when it could not be started or did not exit.
inline int RunAndWait(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace solmek::testing
