// An end signal while a report file is written: the temporary file goes with the run, the
// earlier report stays; after the report is in place the signal removes nothing.
#include "platform/terminal/end_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/output_file.h"

namespace solmek {
namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(EndSignals, ASignalWhileAReportIsWrittenLeavesNoTemporaryFile) {
  struct Case {
    bool commitFirst;
    std::string expected;
  };
  for (const Case& c : {Case{false, "earlier"}, Case{true, "new report"}}) {
    SCOPED_TRACE(c.commitFirst ? "after the commit" : "while writing");
    std::string pattern = (fs::temp_directory_path() / "end_signal_XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data());
    const std::string target = folder + "/out.rpt";
    std::ofstream(target, std::ios::binary) << "earlier";

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CatchEndSignals();
      int err = 0;
      auto file = ReportFile::Open(target, err);
      if (file == nullptr || !file->Write("new report", err) || !file->Flush(err)) _exit(3);
      if (c.commitFirst && !file->Commit(err)) _exit(4);
      raise(SIGTERM);
      _exit(5);  // not reached: the signal ends the child
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);
    EXPECT_EQ(Read(target), c.expected);
    fs::remove_all(folder);
  }
}

}  // namespace
}  // namespace solmek
