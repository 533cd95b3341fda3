// Runs a built program the way a user would, with a fixed clock, and collects what it wrote.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace solmek::testing {

struct ProgramRun {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

struct RunOptions {
  std::string workingDirectory;  // empty: the current one
  std::string fakeTime;          // "1995-05-14 08:30:00"; empty: the real clock
  // Added to TZ=UTC LC_ALL=C PATH=/usr/bin:/bin HOME and XDG_CONFIG_HOME (TestHomeEnv()).
  std::map<std::string, std::string> env;
  std::string input;  // standard input (not a terminal)
};

/// Runs `program` with `args`; standard input and output are not terminals.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options = {});

/// HOME and XDG_CONFIG_HOME for every run of the programs in the tests: an empty folder of
/// the test process (open to every user, with no per-user defaults file in it), so that the
/// developer's own ~/.config never changes a test. A test sets its own in `env`.
std::map<std::string, std::string> TestHomeEnv();

/// The clock of a run set to start at `fakeTime` ("1995-05-14 08:30:00"): libfaketime added
/// to the environment's LD_PRELOAD, before what a test preloads itself.
void AddFakeTime(std::map<std::string, std::string>& env, const std::string& fakeTime);

/// The whole content of a file.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

/// A fresh, empty directory for one test, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

/// A report file's bytes as a document on standard output shows them: every CP437 byte as
/// its UTF-8 glyph, CR LF as LF, form feeds kept.
std::string Utf8Document(const std::string& cp437);

/// A short unified diff of two texts for failure messages: the first lines that differ.
std::string ShortDiff(const std::string& expected, const std::string& actual);

}  // namespace solmek::testing
