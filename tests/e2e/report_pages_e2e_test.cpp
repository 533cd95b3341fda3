// Report pages through the real program: a disk file compared with its expected page, and a
// screen report on a plain stream.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/calendar_builder.h"
#include "tests/support/program_runner.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;

TEST(ReportPages, EmptyWeekToADiskFile) {
  TempDir dir;
  CalendarBuilder().WriteTo(dir.File("PERSONAL.APP"));
  ProgramRun r = RunProgram(kSolmek, {"/W", "/F", "week.rpt"},
                            {.workingDirectory = dir.Path(), .fakeTime = "1995-05-14 08:30:00"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("SOLMEK 1.04 : SOLMEK being routed to: week.rpt\n"), std::string::npos)
      << r.err;
  std::string expected =
      ReadFile(std::string(SOURCE_DIR) + "/tests/golden/weekly_empty_1995_05_08.rpt");
  std::string actual = ReadFile(dir.File("week.rpt"));
  EXPECT_TRUE(actual == expected) << ShortDiff(expected, actual);
}

// Standard output not a terminal: the report is a document, the disk file's pages (notes box,
// page length, form feeds) in UTF-8 with LF line ends.
TEST(ReportPages, ReportIntoAPipeIsTheDiskFilesPages) {
  TempDir dir;
  CalendarBuilder().WriteTo(dir.File("PERSONAL.APP"));
  ProgramRun r = RunProgram(kSolmek, {"/W"},
                            {.workingDirectory = dir.Path(), .fakeTime = "1995-05-14 08:30:00"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string expected =
      Utf8Document(ReadFile(std::string(SOURCE_DIR) + "/tests/golden/weekly_empty_1995_05_08.rpt"));
  EXPECT_TRUE(r.out == expected) << ShortDiff(expected, r.out);
  EXPECT_NE(r.out.find("N O T E S"), std::string::npos);
  EXPECT_NE(r.err.find("SOLMEK 1.04 : SOLMEK being routed to: standard output\n"),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace solmek::testing
