// Running the built programs from tests.
#include "tests/support/program_runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/cp437.h"

namespace solmek::testing {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TempDir::TempDir() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/solmek_test_XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  path_ = mkdtemp(buf.data());
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::map<std::string, std::string> TestHomeEnv() {
  // Made once per test process and removed at its end; readable by the user a test may run
  // a program as.
  static const TempDir home;
  static const bool opened = chmod(home.Path().c_str(), 0755) == 0;
  (void)opened;
  return {{"HOME", home.Path()}, {"XDG_CONFIG_HOME", home.Path() + "/.config"}};
}

void AddFakeTime(std::map<std::string, std::string>& env, const std::string& fakeTime) {
  // libfaketime preloaded itself rather than through the faketime command: the command keeps
  // a semaphore named by its process number, which a run killed by a test leaves behind for
  // a later process of the same number to trip over. Only the calendar time is the test's:
  // its thread-safe build, the monotonic clock left alone, and file times not faked, since
  // faking them takes a semaphore on every stat() that a stat() late in the program's exit
  // found already gone ("The futex facility returned an unexpected error code", seen in PDF
  // runs).
  static const std::string kLibrary = [] {
    for (const char* arch : {"x86_64-linux-gnu", "aarch64-linux-gnu", "i386-linux-gnu"}) {
      std::string path = std::string("/usr/lib/") + arch + "/faketime/libfaketimeMT.so.1";
      if (access(path.c_str(), R_OK) == 0) return path;
    }
    return std::string("/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1");
  }();
  std::string start = "@";
  start += fakeTime;
  env.insert_or_assign("FAKETIME", std::move(start));
  env.insert_or_assign("FAKETIME_DONT_FAKE_MONOTONIC", std::string(1, '1'));
  env.insert_or_assign("NO_FAKE_STAT", std::string(1, '1'));
  auto preload = env.find("LD_PRELOAD");
  env["LD_PRELOAD"] = preload == env.end() ? kLibrary : kLibrary + ":" + preload->second;
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options) {
  TempDir io;
  std::string inPath = io.File("in"), outPath = io.File("out"), errPath = io.File("err");
  WriteFile(inPath, options.input);

  std::vector<std::string> argv;
  argv.push_back(program);
  argv.insert(argv.end(), args.begin(), args.end());

  std::map<std::string, std::string> env = TestHomeEnv();
  env.insert({{"TZ", "UTC"}, {"LC_ALL", "C"}, {"PATH", "/usr/bin:/bin"}});
  // The sanitizer settings of the test run reach the program too.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* v = std::getenv(name)) env[name] = v;
  }
  for (const auto& [k, v] : options.env) env[k] = v;
  if (!options.fakeTime.empty()) AddFakeTime(env, options.fakeTime);
  std::vector<std::string> envStrings;
  for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);

  pid_t pid = fork();
  if (pid == 0) {
    int in = open(inPath.c_str(), O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
      _exit(126);
    std::vector<char*> a, e;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    for (auto& s : envStrings) e.push_back(s.data());
    e.push_back(nullptr);
    execve(a[0], a.data(), e.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ProgramRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadFile(outPath);
  run.err = ReadFile(errPath);
  return run;
}

std::string Utf8Document(const std::string& cp437) {
  std::string out;
  for (size_t i = 0; i < cp437.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(cp437[i]);
    if (c == '\r' && i + 1 < cp437.size() && cp437[i + 1] == '\n') continue;
    if (c == '\n' || c == '\f') {
      out += static_cast<char>(c);
    } else {
      AppendUtf8(out, Cp437Glyph(c));
    }
  }
  return out;
}

std::string ShortDiff(const std::string& expected, const std::string& actual) {
  TempDir d;
  WriteFile(d.File("expected"), expected);
  WriteFile(d.File("actual"), actual);
  std::string cmd = "diff -u --text " + d.File("expected") + " " + d.File("actual") +
                    " | head -40 > " + d.File("diff");
  if (std::system(cmd.c_str()) != 0) return "(diff failed)";
  return ReadFile(d.File("diff"));
}

}  // namespace solmek::testing
