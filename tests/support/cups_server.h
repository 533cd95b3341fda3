// A private CUPS scheduler for the printer tests: its own configuration, spool, logs and
// socket in a temporary folder, and raw queues whose device writes each job to a file.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/program_runner.h"

namespace solmek::testing {

/// One cupsd started for a test and stopped by the destructor. Clients reach it through the
/// variables of ClientEnv(); nothing of the machine's own CUPS set-up is read or changed.
/// cupsd runs backends as root only when it runs as root itself, so the tests need root.
class CupsServer {
 public:
  CupsServer() = default;
  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  /// Starts the scheduler and waits until it answers; false with the reason in `error`.
  bool Start(std::string& error);
  void Stop();

  /// CUPS_SERVER (the socket), CUPS_SERVERROOT (our configuration, so no lpoptions or
  /// client.conf of the machine applies) and HOME (no ~/.cups of the user).
  std::map<std::string, std::string> ClientEnv() const;
  const std::string& Socket() const { return socket_; }
  /// Sends `signal` to the scheduler (SIGSTOP freezes it, SIGCONT thaws it, SIGKILL ends it
  /// as a crash would).
  void Signal(int signal) const;
  const std::string& Root() const { return dir_.Path(); }

  /// Adds an enabled raw queue on the capture device; `makeDefault` makes it the server's
  /// default destination.
  bool AddQueue(const std::string& name, bool makeDefault, std::string& error);

  /// Runs a CUPS command-line tool (lpadmin, cupsdisable, lpstat, ...) against this server.
  ProgramRun Tool(const std::string& program, const std::vector<std::string>& args) const;

  /// The bytes the device got for the job with this id on `queue`, once the backend has
  /// written them, waiting at most `seconds`.
  std::optional<std::string> WaitForJob(const std::string& queue, int jobId,
                                        int seconds = 20) const;
  /// Every job the device of `queue` got so far, ordered by job id.
  std::vector<std::string> CapturedJobs(const std::string& queue) const;
  /// Ids of the jobs not yet completed (pending, held, stopped), or of all jobs ever made.
  std::vector<int> JobIds(bool notCompletedOnly) const;

 private:
  TempDir dir_;
  std::string socket_;
  int pid_ = -1;
};

}  // namespace solmek::testing
