// Report pages checked byte for byte against the expected pages in tests/golden, one file
// per case, from tables filled as the readers fill them.
#include <gtest/gtest.h>

#include <functional>

#include "report/output/report_writer.h"
#include "tests/support/fake_terminal.h"
#include "tests/support/program_runner.h"
#include "tests/support/report_fixture.h"
#include "tests/support/table_builder.h"

namespace solmek::testing {
namespace {

// Checks whole report pages against stored files. Each table row fills a new ReportFixture through
// its setUp, and the parameterized test then writes the report and compares it with the .rpt file
// of the same name. Rows share no fixture, but one reuses another's setUp by its index.
std::string Golden(const std::string& name) {
  return ReadFile(std::string(GOLDEN_DIR) + "/" + name + ".rpt");
}

// The calendars of the golden cases; each case is named for its expected file. `run` is the
// command line that gives the same page from the same calendar, run on 14 May 1995 at 8:30
// (and the defaults block values it needs).
struct GoldenCase {
  // Also becomes the gtest case name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // The test does not parse this string: a flag or value changed here has no effect until setUp is
  // changed to match.
  const char* run;
  // Must call Finish itself, directly or through another case, because the test goes straight on
  // to Write.
  std::function<void(ReportFixture&)> setUp;
};

const GoldenCase kCases[] = {
    {"weekly_empty_1995_05_08", "/W /F",
     [](ReportFixture& f) {
       // 14 May 1995 is a Sunday, so the Monday week holding it began on 8 May, the date in the
       // case name.
       f.Weekly(Day(14, 5, 1995), 1);
       f.Finish();
     }},
    {"daily_1995_05_14", "/D /B 05/14/95 /F",
     [](ReportFixture& f) {
       f.Daily(Day(14, 5, 1995), Day(14, 5, 1995));
       DayNumber d = Day(14, 5, 1995);
       f.build.DayText(d, "Mother's Day")
           .Timed(d, 9, 0, "Dentist", FlagAlarm)
           .Timed(d, 9, 15, "Call office")
           .Timed(d, 13, 30, "Lunch with the sales team at the harbour", FlagRepeat,
                  {"Table for eight at the Harbour Inn"})
           .Timed(d, 21, 0, "Late show");
       f.Finish();
     }},
    {"daily_1995_05_14_line_draw", "/D /B 05/14/95 /G /F",
     [](ReportFixture& f) {
       // Picks the daily case by position: a row inserted ahead of it would silently change the
       // entries used here.
       kCases[1].setUp(f);
       f.settings.useLineDraw = true;
     }},
    {"notes_box_1995_05_14", "/D /B 05/14/95 /T /F",
     [](ReportFixture& f) {
       DayNumber d = Day(14, 5, 1995);
       f.Daily(d, d);
       // The first task is dated 13 days before the report day, the second on the day itself.
       f.build.Task(Day(1, 5, 1995), "Send the quarterly figures to the office", "Office")
           .Task(d, "Call the garage", "Car")
           .Timed(d, 9, 0, "Dentist", 0, {"Bring the X-ray pictures", "Parking at the back"});
       f.Finish();
     }},
    {"weekly_1995_05_08", "/W /B 05/10/95 /F",
     [](ReportFixture& f) {
       f.Weekly(Day(10, 5, 1995), 1);
       DayNumber mon = Day(8, 5, 1995);
       f.build.Timed(mon, 9, 0, "Staff meeting in room 4", 0, {"Agenda in the shared folder"})
           .Timed(mon, 10, 0, "Budget review with the finance team");
       // Nine visits a quarter of an hour apart: i = 5 gives 8 + 1 = 9 hours and 15 * 1 = 15
       // minutes, and the last starts at 10:00.
       for (int i = 0; i < 9; ++i) {
         f.build.Timed(Day(10, 5, 1995), 8 + i / 4, 15 * (i % 4), "Visit " + std::to_string(i + 1));
       }
       f.build.DayText(Day(12, 5, 1995), "Company anniversary celebration", FlagHoliday)
           .Timed(Day(13, 5, 1995), 10, 0, "Soccer game")
           .Timed(Day(14, 5, 1995), 11, 0, "Brunch");
       f.Finish();
     }},
    {"weekly_2078_12_26", "/W /B 12/29/78 /F",
     [](ReportFixture& f) {
       f.Weekly(Day(29, 12, 2078), 1);
       // The range is held at the calendar's last day.
       f.settings.endDate = Day(31, 12, 2078);
       // The week begun on Monday 26 December 2078 would end on Sunday 1 January 2079, one day
       // past the end date set above.
       f.build.DayText(Day(26, 12, 2078), "Boxing Day", FlagHoliday)
           .Timed(Day(28, 12, 2078), 9, 0, "Dentist")
           .DayText(Day(31, 12, 2078), "New Year's Eve")
           .Timed(Day(31, 12, 2078), 20, 0, "Party at the harbour");
       f.Finish();
     }},
    {"monthly_1995_05", "/M /B 05/01/95 /F",
     [](ReportFixture& f) {
       f.Monthly(Day(1, 5, 1995), Day(31, 5, 1995));
       DayNumber mon = Day(8, 5, 1995);
       f.build.Timed(mon, 9, 0, "Staff meeting in room 4")
           .Timed(mon, 10, 0, "Budget review with the finance team");
       for (int i = 0; i < 6; ++i) {
         f.build.Timed(Day(17, 5, 1995), 8 + i, 0, "Visit " + std::to_string(i + 1));
       }
       f.build.DayText(Day(29, 5, 1995), "Memorial Day", FlagHoliday);
       f.Finish();
     }},
    {"monthly_1998_01_to_03", "/M 3 /B 01/01/98 /F",
     [](ReportFixture& f) {
       f.Monthly(Day(1, 1, 1998), Day(31, 3, 1998));
       // February gets no entries, and the last one falls on the final day of the range.
       f.build.DayText(Day(1, 1, 1998), "New Year's Day", FlagHoliday)
           .Timed(Day(5, 1, 1998), 9, 0, "New year party planning")
           .Timed(Day(31, 3, 1998), 9, 0, "Taxes");
       f.Finish();
     }},
    {"monthly_1996_03", "/M /B 03/01/96 /F",
     [](ReportFixture& f) {
       // March 1996 starts on a Friday, so a Sunday-first grid needs 5 + 31 = 36 cells, one more
       // than five weeks hold.
       f.Monthly(Day(1, 3, 1996), Day(31, 3, 1996));
       f.build.Timed(Day(1, 3, 1996), 9, 0, "First");
       f.Finish();
     }},
    {"daily_24h_late_start_2005_01_01", "/D /B 01/01/05 /F; TimeFormat 0, DailyStartTime 79200",
     [](ReportFixture& f) {
       DayNumber d = Day(1, 1, 2005);
       f.Daily(d, d);
       f.settings.timeFormat = 0;
       // Seconds since midnight: 22 * 3600 = 79200, as in `run`. The 13:30 entry lies before this
       // start.
       f.settings.dailyStartTime = 22 * 3600;
       f.build.Timed(d, 13, 30, "Lunch")
           .Timed(d, 22, 0, "Night shift begins")
           .Timed(d, 23, 45, "Check the ovens");
       f.Finish();
     }},
    {"daily_crowded_1995_05_14", "/D /B 05/14/95 /F",
     [](ReportFixture& f) {
       DayNumber d = Day(14, 5, 1995);
       f.Daily(d, d);
       // Half-hour steps from 8:00: i = 25 gives 8 + 12 = 20 hours and 30 minutes, so the last
       // meeting is at 20:30.
       for (int i = 0; i < 26; ++i) {
         f.build.Timed(d, 8 + i / 2, 30 * (i % 2), "Meeting " + std::to_string(i + 1));
       }
       f.Finish();
     }},
    {"daily_no_room_1995_05_14", "/D /B 05/14/95 /T /F; PageLength 35",
     [](ReportFixture& f) {
       DayNumber d = Day(14, 5, 1995);
       f.Daily(d, d);
       f.settings.pageLength = 35;
       f.build.Task(d, "Call the garage", "Car")
           .Timed(d, 9, 0, "Dentist", 0, {"Bring the X-ray pictures"});
       f.Finish();
     }},
    {"weekly_1995_05_08_three_weeks", "/W 3 /B 05/08/95 /T /F",
     [](ReportFixture& f) {
       f.Weekly(Day(8, 5, 1995), 3);
       // The range runs from 8 to 28 May. This task predates it by a week, and the middle week, 15
       // to 21 May, has no entry of its own.
       f.build.Task(Day(1, 5, 1995), "Send the quarterly figures", "Office")
           .Timed(Day(8, 5, 1995), 9, 0, "Staff meeting in room 4")
           .Timed(Day(24, 5, 1995), 14, 0, "Dentist")
           .Task(Day(26, 5, 1995), "Call the garage", "Car");
       f.Finish();
     }},
};

// gtest finds this by argument type and prints the name; otherwise it would dump the struct's raw
// bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

class GoldenPage : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenPage, MatchesExpectedFile) {
  const GoldenCase& c = GetParam();
  ReportFixture f;
  c.setUp(f);
  std::string actual = f.Write();
  std::string expected = Golden(c.name);
  // Without this check an empty report would match an empty expected file and pass.
  ASSERT_FALSE(expected.empty()) << c.name;
  // Comparing inside EXPECT_TRUE keeps gtest from printing both pages in full; ShortDiff supplies
  // the message instead.
  EXPECT_TRUE(actual == expected) << "case " << c.name << "\n" << ShortDiff(expected, actual);
}

INSTANTIATE_TEST_SUITE_P(Pages, GoldenPage, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace solmek::testing
