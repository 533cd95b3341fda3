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

TEST(ReportPages, ScreenReportOnAPlainStreamIsUtf8LinesWithoutTheBox) {
  TempDir dir;
  CalendarBuilder().WriteTo(dir.File("PERSONAL.APP"));
  ProgramRun r = RunProgram(kSolmek, {"/W"},
                            {.workingDirectory = dir.Path(), .fakeTime = "1995-05-14 08:30:00"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.out.starts_with("╒══════════0═══")) << r.out.substr(0, 200);
  EXPECT_NE(r.out.find("│Week of: 05/08/95"), std::string::npos);
  EXPECT_EQ(r.out.find("N O T E S"), std::string::npos);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 32);
  EXPECT_EQ(r.err.find("routed"), std::string::npos);
}

}  // namespace
}  // namespace solmek::testing
