// The task file through the real report program: /T and its file name, the progress lines,
// the warning with its one key wait.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/calendar_builder.h"
#include "tests/support/program_runner.h"
#include "tests/support/task_builder.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;
const std::string kReading = "SOLMEK 1.04 : Resident TaskManager Tasks being read ....\n";
const std::string kSorting = "SOLMEK 1.04 : Resident TaskManager Tasks being sorted ....\n";
const std::string kWarning = "  *** Warning: - Error Reading Resident TaskManager File!\n";
// A prompt with no keyboard to wait for is a line of its own.
const std::string kAnyKey = "Press any key to continue..." + std::string(51, ' ') + "\n";
const std::string kNextStage = "SOLMEK 1.04 : CALendar Appointments being sorted ....\n";

size_t CountOf(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// The console lines of a run with readable tasks, and of one whose task file fails.
std::string Read() { return kReading + kSorting + kNextStage; }
std::string Failed(const std::string& name) {
  return kReading + kWarning + "      File Name: " + name + "\n" + kAnyKey + kNextStage;
}

class Tasks : public ::testing::Test {
 protected:
  void SetUp() override {
    CalendarBuilder().WriteTo(dir_.File("PERSONAL.APP"));
    TaskFileBuilder good;
    good.Add({.description = "Call the garage", .shortText = "Car"})
        .Add({.description = "Send the figures", .shortText = "Office", .sortChar = 'B'});
    good.WriteTo(dir_.File("RTM.DAT"));
    good.WriteTo(dir_.File("other.dat"));
    TaskFileBuilder().WriteTo(dir_.File("empty.dat"));
    TaskFileBuilder().AddBytes(std::vector<uint8_t>(429, 'x')).WriteTo(dir_.File("short.dat"));
    TaskFileBuilder(good).AddBytes({1, 2, 3}).WriteTo(dir_.File("cut.dat"));
    std::filesystem::create_directory(dir_.File("folder.dat"));
  }

  ProgramRun Run(std::vector<std::string> args) {
    return RunProgram(kSolmek, args,
                      {.workingDirectory = dir_.Path(), .fakeTime = "2026-12-14 08:30:00"});
  }

  TempDir dir_;
};

TEST_F(Tasks, TheTaskFileAsNamedByT) {
  struct Case {
    std::vector<std::string> args;
    std::string console;  // from the "being read" line to the table sort
  } cases[] = {
      {{"/T", "/F", "x.rpt"}, Read()},  // the default RTM.DAT; /F is an option of its own
      {{"/F", "x.rpt", "/T"}, Read()},  // /T last: the default name
      {{"/T", "other.dat", "/F", "x.rpt"}, Read()},
      {{"/T", dir_.File("other.dat"), "/F", "x.rpt"}, Read()},  // an absolute name
      {{"/T", "-F", "x.rpt"}, Read()},
      {{"/T", "none.dat", "/F", "x.rpt"}, Failed("none.dat")},
      {{"/T", dir_.File("none.dat"), "/F", "x.rpt"}, Failed(dir_.File("none.dat"))},
      {{"/T", "rtm.dat", "/F", "x.rpt"}, Failed("rtm.dat")},  // names keep their case
      {{"/T", "empty.dat", "/F", "x.rpt"}, Failed("empty.dat")},
      {{"/T", "short.dat", "/F", "x.rpt"}, Failed("short.dat")},
      {{"/T", "cut.dat", "/F", "x.rpt"}, Failed("cut.dat")},
      {{"/T", "folder.dat", "/F", "x.rpt"}, Failed("folder.dat")},
      {{"/T", "", "/F", "x.rpt"}, Failed("")},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir_.File("x.rpt"));
    ProgramRun r = Run(c.args);
    std::string label = c.args[0] + " " + c.args[1];
    EXPECT_EQ(r.exitCode, 0) << label << "\n" << r.err;
    size_t at = r.err.find(kReading);
    ASSERT_NE(at, std::string::npos) << label << "\n" << r.err;
    EXPECT_EQ(r.err.substr(at, c.console.size()), c.console)
        << label << "\n"
        << ShortDiff(c.console, r.err.substr(at));
    EXPECT_EQ(CountOf(r.err, "Press any key"), c.console == Read() ? 0u : 1u) << label;
    EXPECT_TRUE(std::filesystem::exists(dir_.File("x.rpt"))) << label;
  }
}

TEST_F(Tasks, TheSampleTaskFileReads) {
  ProgramRun r = Run(
      {"/T", std::string(SOURCE_DIR) + "/examples/RTM.DAT", "/B", "12/14/26", "/W", "/F", "x.rpt"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.err.find(Read()), std::string::npos) << r.err;
}

TEST_F(Tasks, NoTaskLinesWithoutT) {
  ProgramRun r = Run({"/F", "x.rpt"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err.find("Resident TaskManager"), std::string::npos) << r.err;
}

TEST_F(Tasks, TheReportIsNeverWrittenOverTheTaskFile) {
  std::string before = ReadFile(dir_.File("other.dat"));
  ProgramRun r = Run({"/T", "other.dat", "/F", dir_.File("other.dat")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(ReadFile(dir_.File("other.dat")), before);
}

}  // namespace
}  // namespace solmek::testing
