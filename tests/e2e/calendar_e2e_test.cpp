// The calendar reader's console lines and exit codes through the real program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/calendar_builder.h"
#include "tests/support/program_runner.h"

namespace solmek::testing {
namespace {

// Builds calendars in memory, runs the real program on them and compares everything it writes to
// standard error with a text joined from the line constants below. The comparison is exact, so a
// missing, extra or reordered line fails a test, not just a wrong one. Most runs go through RunOn,
// which stores the bytes under the name the program reads when no /C is given. The report itself
// is not looked at here.
const std::string kSolmek = SOLMEK_BINARY;
const std::string kTitle = "SOLMEK 1.04 : SK+ Formatted SOLMEK\n";
const std::string kReading = "SOLMEK 1.04 : CALendar Appointments being read ....\n";
const std::string kRepeats = "SOLMEK 1.04 : CALendar Repeats being processed ....\n";
const std::string kSorting = "SOLMEK 1.04 : CALendar Appointments being sorted ....\n";
// A prompt with no keyboard to wait for is a line of its own.
const std::string kAnyKey = "Press any key to continue..." + std::string(51, ' ') + "\n";
// Must name the same file as the /F argument of each run.
const std::string kRouted = "SOLMEK 1.04 : SOLMEK being routed to: out.rpt\n";

// The console lines do not depend on the clock: every run names its dates.
ProgramRun RunOn(const std::vector<uint8_t>& calendar, std::vector<std::string> args = {}) {
  TempDir dir;
  WriteFile(dir.File("PERSONAL.APP"), std::string(calendar.begin(), calendar.end()));
  args.insert(args.end(), {"/F", "out.rpt", "/B", "05/14/95"});
  return RunProgram(kSolmek, args, {.workingDirectory = dir.Path()});
}

TEST(CalendarRun, NoRepeatBlockWarnsAndWaitsForOneKey) {
  std::vector<uint8_t> noRepeats =
      CalendarBuilder().Add(DayRecord{.text = "Day"}).WithoutRepeatBlock().Build();
  // The last case is three bytes, 16, 0 and 0, so the file ends inside the 16-byte header. None of
  // the three inputs may print the repeats line.
  for (const auto& bytes : {noRepeats, std::vector<uint8_t>{}, std::vector<uint8_t>{16, 0, 0}}) {
    ProgramRun r = RunOn(bytes);
    EXPECT_EQ(r.exitCode, 0);
    const std::string expected =
        kTitle + kReading +
        "  *** Warning: - No Repeating Appointments Found. Possible Bad .APP File.\n" + kAnyKey +
        kSorting + kRouted;
    EXPECT_EQ(r.err, expected) << ShortDiff(expected, r.err);
  }
}

TEST(CalendarRun, RecordTooLargeEndsTheRun) {
  std::vector<uint8_t> bytes = CalendarBuilder().Build();
  std::vector<uint8_t> big;
  PutU32(big, 65519);
  // The block really fills its claimed length; a length running past the end of the file would
  // give the no-repeats warning and exit code 0 instead.
  big.resize(65519, 0);
  // Goes right after the 16-byte header, so it is the first block read.
  bytes.insert(bytes.begin() + 16, big.begin(), big.end());
  ProgramRun r = RunOn(bytes);
  EXPECT_EQ(r.exitCode, 1);
  const std::string expected =
      kTitle + kReading +
      "  *** ERROR! - SK+ Record Size Exceeded VEDNIX Limit. Processing TERMINATED!\n"
      "  Enter: SOLMEK /? for Short Help.\n";
  EXPECT_EQ(r.err, expected) << ShortDiff(expected, r.err);
}

TEST(CalendarRun, RepeatsAreProcessedWithTheirWarnings) {
  RepeatRecord many{.firstYear = 1995, .text = "Daily"};
  for (int day = 1; day <= 31; ++day) many.exceptions.push_back({1995, 5, day});
  CalendarBuilder b;
  b.Add(DayRecord{.text = "Day"}).Add(many);
  ProgramRun r = RunOn(b.Build(), {"/D", "31"});
  EXPECT_EQ(r.exitCode, 0);
  // 14 May to 13 June: 18 exceptions of May lie in the range, so none is too many; a range
  // from 1 May would hold all 31.
  std::string expected = kTitle + kReading + kRepeats + kSorting + kRouted;
  EXPECT_EQ(r.err, expected) << ShortDiff(expected, r.err);

  TempDir dir;
  b.WriteTo(dir.File("PERSONAL.APP"));
  // RunOn fixes the begin date at 14 May, so this run is started directly.
  r = RunProgram(kSolmek, {"/F", "out.rpt", "/B", "05/01/95", "/D", "31"},
                 {.workingDirectory = dir.Path()});
  EXPECT_EQ(r.exitCode, 0);
  expected = kTitle + kReading + kRepeats + "  *** Warning: Max Exceptions Exceeded\n" +
             "  *** Warning: Max Exceptions Exceeded\n" + kSorting + kRouted;
  EXPECT_EQ(r.err, expected) << ShortDiff(expected, r.err);
}

TEST(CalendarRun, FullTableIsReportedAfterTheRepeats) {
  DayRecord fill{.text = "Fill"};
  // With the day's own text these make 845 entries, which fill the table; the daily repeat then
  // offers one more for each of the 7 days, and all 7 are skipped.
  for (int i = 0; i < 844; ++i) fill.items.push_back({.text = "Item"});
  CalendarBuilder b;
  b.Add(fill).Add(RepeatRecord{.firstYear = 1995, .text = "Daily"});
  ProgramRun r = RunOn(b.Build(), {"/D", "7"});
  EXPECT_EQ(r.exitCode, 0);
  const std::string expected =
      kTitle + kReading + kRepeats + kSorting +
      "  *** Warning: Appointment Limit Exceeded.   7 Appointment Records Skipped!\n" + kAnyKey +
      kRouted;
  EXPECT_EQ(r.err, expected) << ShortDiff(expected, r.err);
}

}  // namespace
}  // namespace solmek::testing
