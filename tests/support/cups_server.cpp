// The private CUPS scheduler of the printer tests.
#include "tests/support/cups_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

namespace solmek::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Where Debian keeps the scheduler's helper programs (cups-exec runs every backend).
constexpr const char* kSystemServerBin = "/usr/lib/cups";
// Only the source of a copy; Start() never runs this path itself.
constexpr const char* kSystemCupsd = "/usr/sbin/cupsd";

// The capture device: writes the job (the spool file, or standard input) to
// <capture>/<queue>-<job id>, first under a temporary name so that a file that exists is
// complete. Without arguments cupsd asks for devices to list; there are none.
std::string BackendScript(const std::string& captureDir) {
  return "#!/bin/sh\n"
         "[ $# -eq 0 ] && exit 0\n"
         "out=\"" +
         captureDir +
         "/${PRINTER}-$1\"\n"
         "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"$out.part\" || exit 1\n"
         "mv \"$out.part\" \"$out\"\n";
}

// Sets the exact mode, which the umask would otherwise narrow when a file is created.
bool Chmod(const std::string& path, mode_t mode) { return chmod(path.c_str(), mode) == 0; }

}  // namespace

// Runs before the members are destroyed, so the scheduler has ended before dir_ goes.
CupsServer::~CupsServer() { Stop(); }

// Lays out a private folder tree, writes the backend and both configuration files, starts a copy
// of cupsd and polls until it answers. On failure it returns false with the reason in `error`; a
// child that is still running then is left to Stop().
bool CupsServer::Start(std::string& error) {
  if (geteuid() != 0) {
    error =
        "the printer tests start their own cupsd, which runs backends only as root: run "
        "them as root";
    return false;
  }
  const std::string root = dir_.Path();
  for (const char* d : {"conf", "spool", "spool/tmp", "cache", "state", "log", "bin", "bin/backend",
                        "capture", "home"}) {
    fs::create_directories(root + "/" + d);
  }
  // cupsd refuses programs in folders that others may write to.
  Chmod(root + "/bin", 0755);
  Chmod(root + "/bin/backend", 0755);
  // ServerBin points to our own bin folder, so the system's helpers are linked into it. The
  // backend folder is not linked: it holds the capture script alone. Helpers that are not
  // installed are skipped.
  for (const char* d : {"daemon", "filter", "notifier", "monitor"}) {
    std::string system = std::string(kSystemServerBin) + "/" + d;
    if (fs::exists(system)) fs::create_directory_symlink(system, root + "/bin/" + d);
  }
  // Mode 0700: cupsd runs the backend as root, so it may write into our private folder.
  std::string backend = root + "/bin/backend/capture";
  WriteFile(backend, BackendScript(root + "/capture"));
  Chmod(backend, 0700);

  // Kept as a member because ClientEnv() leads the client programs to the same socket.
  socket_ = root + "/cups.sock";
  // Every path lies under the private root, so the queues, spool and logs of an installed CUPS are
  // not touched.
  WriteFile(root + "/conf/cups-files.conf", "ServerRoot " + root +
                                                "/conf\n"
                                                "ServerBin " +
                                                root +
                                                "/bin\n"
                                                "RequestRoot " +
                                                root +
                                                "/spool\n"
                                                "TempDir " +
                                                root +
                                                "/spool/tmp\n"
                                                "CacheDir " +
                                                root +
                                                "/cache\n"
                                                "StateDir " +
                                                root +
                                                "/state\n"
                                                "ErrorLog " +
                                                root +
                                                "/log/error_log\n"
                                                "AccessLog " +
                                                root +
                                                "/log/access_log\n"
                                                "PageLog " +
                                                root +
                                                "/log/page_log\n"
                                                "SystemGroup root\n");
  // Only the socket, no network; every local request allowed.
  WriteFile(root + "/conf/cupsd.conf",
            "Listen " + socket_ +
                "\n"
                "LogLevel info\n"
                "Browsing No\n"
                "WebInterface No\n"
                "DefaultAuthType None\n"
                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");

  // The scheduler runs from a copy: a security profile for /usr/sbin/cupsd (AppArmor on
  // Debian) would keep it to the system's own folders and from running our backend.
  std::string cupsd = root + "/bin/cupsd";
  // With an error code a missing cupsd becomes a message for the caller instead of an exception.
  std::error_code copyError;
  fs::copy_file(kSystemCupsd, cupsd, copyError);
  if (copyError) {
    error = std::string("cannot copy ") + kSystemCupsd + ": " + copyError.message() +
            " (is cups-daemon installed?)";
    return false;
  }
  Chmod(cupsd, 0755);

  // These strings are built before the fork, so that the child has little to do but open files and
  // exec.
  std::string logPath = root + "/log/cupsd.out";
  std::string conf = root + "/conf/cupsd.conf";
  std::string files = root + "/conf/cups-files.conf";
  pid_ = fork();
  if (pid_ == 0) {
    int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(log, 1);
    dup2(log, 2);
    // -f keeps cupsd in the foreground: pid_ stays the scheduler's own process, which waitpid and
    // kill depend on.
    execl(cupsd.c_str(), "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
          static_cast<char*>(nullptr));
    // Reached only when exec fails. _exit skips the exit handlers and buffered output inherited
    // from the test program; the parent then finds the child ended in its wait loop.
    _exit(127);
  }
  if (pid_ < 0) {
    error = "cannot fork for cupsd";
    return false;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // WNOHANG returns 0 while the child runs. A match means it has ended and been reaped, so pid_
    // is cleared: the number may be reused, and Stop() must not signal another process.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      error = "cupsd ended at start: " + ReadFile(logPath) + ReadFile(root + "/log/error_log");
      return false;
    }
    // The socket file alone does not prove that requests are answered, so lpstat asks the
    // scheduler as well.
    if (fs::exists(socket_) &&
        Tool("/usr/bin/lpstat", {"-r"}).out.find("is running") != std::string::npos) {
      return true;
    }
    std::this_thread::sleep_for(milliseconds(100));
  }
  // pid_ is kept here, so Stop() or the destructor still ends the silent scheduler.
  error = "cupsd did not answer: " + ReadFile(root + "/log/error_log");
  return false;
}

// The guard matters: kill with -1 would signal every process it may reach, and with 0 the test's
// own process group.
void CupsServer::Signal(int signal) const {
  if (pid_ > 0) kill(pid_, signal);
}

// May be called repeatedly or without a started scheduler. It allows about 10 seconds (100 waits
// of 100 ms) for an orderly end before it kills the process.
void CupsServer::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGCONT);  // a frozen scheduler takes SIGTERM only once it runs again
  kill(pid_, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(milliseconds(100));
  }
  kill(pid_, SIGKILL);
  // This wait can block without a limit of its own, since SIGKILL cannot be caught; it also reaps
  // the child.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

// CUPS_SERVER sends clients to the private socket instead of the system's scheduler, and the
// separate HOME keeps the user's own lpoptions, such as a default printer, out of the tests.
std::map<std::string, std::string> CupsServer::ClientEnv() const {
  return {{"CUPS_SERVER", socket_},
          {"CUPS_SERVERROOT", dir_.Path() + "/conf"},
          {"HOME", dir_.Path() + "/home"}};
}

ProgramRun CupsServer::Tool(const std::string& program,
                            const std::vector<std::string>& args) const {
  return RunProgram(program, args, {.env = ClientEnv()});
}

// The scheme of the device URI names the backend program, so "capture:/" selects the script
// written by Start(). -E after -p enables the queue and lets it accept jobs; placed before, it
// would ask for encryption.
bool CupsServer::AddQueue(const std::string& name, bool makeDefault, std::string& error) {
  ProgramRun r = Tool("/usr/sbin/lpadmin", {"-p", name, "-E", "-v", "capture:/" + name});
  // Runs only once the queue exists; the check below covers whichever command ran last.
  if (r.exitCode == 0 && makeDefault) r = Tool("/usr/sbin/lpadmin", {"-d", name});
  if (r.exitCode != 0) {
    error = "lpadmin failed: " + r.err;
    return false;
  }
  return true;
}

// Polls for the file that the backend names after queue and job: queue "office" and job 7 give
// capture/office-7. Returns nullopt when the time is up; with 0 seconds it does not look at all.
std::optional<std::string> CupsServer::WaitForJob(const std::string& queue, int jobId,
                                                  int seconds) const {
  std::string path = dir_.Path() + "/capture/" + queue + "-" + std::to_string(jobId);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (fs::exists(path)) return ReadFile(path);
    std::this_thread::sleep_for(milliseconds(50));
  }
  return std::nullopt;
}

std::vector<std::string> CupsServer::CapturedJobs(const std::string& queue) const {
  // Pairs with the job number first, so that the sort is numeric: job 10 comes after job 9, where
  // file names would put it before.
  std::vector<std::pair<int, std::string>> found;
  std::string prefix = queue + "-";
  for (const auto& entry : fs::directory_iterator(dir_.Path() + "/capture")) {
    std::string name = entry.path().filename().string();
    // A .part file is a job still being written.
    if (name.rfind(prefix, 0) != 0 || name.ends_with(".part")) continue;
    found.emplace_back(std::stoi(name.substr(prefix.size())), ReadFile(entry.path().string()));
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> jobs;
  for (auto& [id, bytes] : found) jobs.push_back(std::move(bytes));
  return jobs;
}

// Returns the job numbers of all queues in ascending order, finished jobs included unless
// notCompletedOnly is set.
std::vector<int> CupsServer::JobIds(bool notCompletedOnly) const {
  ProgramRun r = Tool("/usr/bin/lpstat", {"-W", notCompletedOnly ? "not-completed" : "all", "-o"});
  // Lines read "<queue>-<id>  <user>  <size>  <date>".
  std::vector<int> ids;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    std::string job = line.substr(0, line.find(' '));
    // The last dash, because a queue name may contain dashes itself: "front-desk-12" gives 12.
    size_t dash = job.rfind('-');
    if (dash != std::string::npos) ids.push_back(std::stoi(job.substr(dash + 1)));
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace solmek::testing
