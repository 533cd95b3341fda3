// The expected pages of tests/golden through the real program: each case's calendar (and
// task file) written as files, the case's command line run on 14 May 1995 at 8:30, the disk
// file compared byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "common/defaults_block.h"
#include "tests/support/calendar_builder.h"
#include "tests/support/patched_program.h"
#include "tests/support/program_runner.h"
#include "tests/support/task_builder.h"

namespace solmek::testing {
namespace {

// Runs solmek once for each row of kRuns and holds the report against the golden file named after
// that row. The row's set-up function fills a fresh CaseFiles, which then becomes PERSONAL.APP,
// RTM.DAT when tasks are wanted, and a patched program copy when defaults change, all in one
// temporary directory. Set-up must therefore come before the writes, and the writes before the
// run. The clock is faked because a page can carry the time it was made. A second test reuses the
// LastWeek calendar to reach one page from six different days.
const std::string kSolmek = SOLMEK_BINARY;

/// The input files of one case, written into the run's directory.
struct CaseFiles {
  CalendarBuilder calendar;
  TaskFileBuilder tasks;
  // RTM.DAT is written only when this is true, so a case that fills tasks must set it too, or its
  // tasks never reach the program.
  bool hasTasks = false;
  /// Values set in the defaults block of a copy of the program (offset, bytes).
  std::map<size_t, std::string> patches;
};

// Low byte first: 35 becomes 23 00 in hex. The braces build the string from two characters, so a
// zero byte stays in it. Bits above the sixteenth are lost.
std::string U16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
// Low half first: 22 * 3600 = 79,200 is 0x13560, which gives the bytes 60 35 01 00.
std::string I32(int v) { return U16(v & 0xFFFF) + U16((v >> 16) & 0xFFFF); }

// The name is also the golden file's name and the test's name, so a row and its .rpt file must be
// renamed together.
struct GoldenRun {
  const char* name;
  std::vector<std::string> args;  // before "/F out.rpt"
  std::function<void(CaseFiles&)> setUp;
};

// Each calendar gives, through the reader, the entries the table-level case builds for the
// same golden file (report/output/report_pages_test.cpp).
void MothersDay(CaseFiles& f) {
  // No date is given here, so the builder's default day has to be the 14 May 1995 that the runs
  // ask for with /B.
  DayRecord d{.text = "Mother's Day"};
  d.items = {{.hour = 9, .minute = 0, .text = "Dentist", .alarmRef = 2},
             {.hour = 9, .minute = 15, .text = "Call office"},
             {.hour = 21, .minute = 0, .text = "Late show"}};
  f.calendar.Add(d);
  // First and last date are the same day, so the repeat occurs once, among the day's own items.
  f.calendar
      .Add(RepeatRecord{.startHour = 13,
                        .startMinute = 30,
                        .firstYear = 1995,
                        .firstMonth = 5,
                        .firstDay = 14,
                        .lastYear = 1995,
                        .lastMonth = 5,
                        .lastDay = 14,
                        .text = "Lunch with the sales team at the harbour",
                        .noteNumber = 2})
      .AddRepeatNote("Table for eight at the Harbour Inn");
}

// The calendar's last week: its Sunday, 1 January 2079, is past the last day there is.
void LastWeek(CaseFiles& f) {
  // The week runs from Monday 26 December. The records cover its first day, a middle day and 31
  // December, and leave the other days empty.
  f.calendar
      .Add(DayRecord{.year = 2078, .month = 12, .day = 26, .text = "Boxing Day", .holiday = true})
      .Add(DayRecord{
          .year = 2078, .month = 12, .day = 28, .items = {{.hour = 9, .text = "Dentist"}}})
      .Add(DayRecord{.year = 2078,
                     .month = 12,
                     .day = 31,
                     .text = "New Year's Eve",
                     .items = {{.hour = 20, .text = "Party at the harbour"}}});
}

// The first row has no /B: the faked day, 14 May 1995, is a Sunday, so the current week is the one
// that began on Monday 8 May.
const GoldenRun kRuns[] = {
    {"weekly_empty_1995_05_08", {"/W"}, [](CaseFiles&) {}},
    {"daily_1995_05_14", {"/D", "/B", "05/14/95"}, MothersDay},
    {"daily_1995_05_14_line_draw", {"/D", "/B", "05/14/95", "/G"}, MothersDay},
    {"notes_box_1995_05_14",
     {"/D", "/B", "05/14/95", "/T"},
     [](CaseFiles& f) {
       f.hasTasks = true;
       f.tasks
           .Add({.description = "Send the quarterly figures to the office",
                 .month = 5,
                 .day = 1,
                 .shortText = "Office"})
           .Add({.description = "Call the garage", .shortText = "Car"});
       DayRecord d;
       // noteRef is the key into d.notes, so the two numbers must agree for the item to have its
       // note.
       d.items = {{.hour = 9, .text = "Dentist", .noteRef = 2}};
       d.notes[2] = "Bring the X-ray pictures\r\nParking at the back";
       f.calendar.Add(d);
     }},
    {"weekly_1995_05_08",
     {"/W", "/B", "05/10/95"},
     [](CaseFiles& f) {
       DayRecord mon{.day = 8};
       mon.items = {{.hour = 9, .text = "Staff meeting in room 4", .noteRef = 2},
                    {.hour = 10, .text = "Budget review with the finance team"}};
       mon.notes[2] = "Agenda in the shared folder";
       DayRecord wed{.day = 10};
       // Nine visits a quarter of an hour apart: i = 0 is 8:00, i = 4 is 9:00 and i = 8 is 10:00.
       for (int i = 0; i < 9; ++i) {
         wed.items.push_back(
             {.hour = 8 + i / 4, .minute = 15 * (i % 4), .text = "Visit " + std::to_string(i + 1)});
       }
       f.calendar.Add(mon)
           .Add(wed)
           .Add(DayRecord{.day = 12, .text = "Company anniversary celebration", .holiday = true})
           .Add(DayRecord{.day = 13, .items = {{.hour = 10, .text = "Soccer game"}}})
           .Add(DayRecord{.day = 14, .items = {{.hour = 11, .text = "Brunch"}}});
     }},
    {"monthly_1995_05",
     {"/M", "/B", "05/01/95"},
     [](CaseFiles& f) {
       DayRecord mon{.day = 8};
       mon.items = {{.hour = 9, .text = "Staff meeting in room 4"},
                    {.hour = 10, .text = "Budget review with the finance team"}};
       DayRecord visits{.day = 17};
       for (int i = 0; i < 6; ++i) {
         visits.items.push_back({.hour = 8 + i, .text = "Visit " + std::to_string(i + 1)});
       }
       f.calendar.Add(mon).Add(visits).Add(
           DayRecord{.day = 29, .text = "Memorial Day", .holiday = true});
     }},
    {"monthly_1998_01_to_03",
     {"/M", "3", "/B", "01/01/98"},
     [](CaseFiles& f) {
       // Entries fall on the first and last days of the three months, and February has none.
       f.calendar
           .Add(DayRecord{
               .year = 1998, .month = 1, .day = 1, .text = "New Year's Day", .holiday = true})
           .Add(DayRecord{.year = 1998,
                          .month = 1,
                          .day = 5,
                          .items = {{.hour = 9, .text = "New year party planning"}}})
           .Add(DayRecord{
               .year = 1998, .month = 3, .day = 31, .items = {{.hour = 9, .text = "Taxes"}}});
     }},
    {"monthly_1996_03",
     {"/M", "/B", "03/01/96"},
     [](CaseFiles& f) {
       // The only entry is on the first day of the range, which follows 29 February in this leap
       // year.
       f.calendar.Add(
           DayRecord{.year = 1996, .month = 3, .day = 1, .items = {{.hour = 9, .text = "First"}}});
     }},
    {"daily_24h_late_start_2005_01_01",
     {"/D", "/B", "01/01/05"},
     [](CaseFiles& f) {
       // A one-byte string holding zero; the literal "\0" would convert to an empty string and
       // patch nothing.
       f.patches[defaults_offset::kTimeFormat] = std::string(1, '\0');
       f.patches[defaults_offset::kDailyStartTime] = I32(22 * 3600);
       DayRecord d{.year = 2005, .month = 1, .day = 1};
       // One item lies before the 22:00 start, one exactly on it and one after it.
       d.items = {{.hour = 13, .minute = 30, .text = "Lunch"},
                  {.hour = 22, .text = "Night shift begins"},
                  {.hour = 23, .minute = 45, .text = "Check the ovens"}};
       f.calendar.Add(d);
     }},
    {"daily_crowded_1995_05_14",
     {"/D", "/B", "05/14/95"},
     [](CaseFiles& f) {
       DayRecord d;
       // 26 meetings half an hour apart, from 8:00 (i = 0) to 20:30 (i = 25).
       for (int i = 0; i < 26; ++i) {
         d.items.push_back({.hour = 8 + i / 2,
                            .minute = 30 * (i % 2),
                            .text = "Meeting " + std::to_string(i + 1)});
       }
       f.calendar.Add(d);
     }},
    {"daily_no_room_1995_05_14",
     {"/D", "/B", "05/14/95", "/T"},
     [](CaseFiles& f) {
       f.patches[defaults_offset::kPageLength] = U16(35);
       f.hasTasks = true;
       f.tasks.Add({.description = "Call the garage", .shortText = "Car"});
       DayRecord d;
       d.items = {{.hour = 9, .text = "Dentist", .noteRef = 2}};
       d.notes[2] = "Bring the X-ray pictures";
       f.calendar.Add(d);
     }},
    {"weekly_1995_05_08_three_weeks",
     {"/W", "3", "/B", "05/08/95", "/T"},
     [](CaseFiles& f) {
       f.hasTasks = true;
       // The three weeks end on 28 May, so the first task's date lies before them and the
       // second's, 26 May, inside the last one.
       f.tasks
           .Add({.description = "Send the quarterly figures",
                 .month = 5,
                 .day = 1,
                 .shortText = "Office"})
           .Add({.description = "Call the garage", .month = 5, .day = 26, .shortText = "Car"});
       f.calendar
           .Add(DayRecord{.day = 8, .items = {{.hour = 9, .text = "Staff meeting in room 4"}}})
           .Add(DayRecord{.day = 24, .items = {{.hour = 14, .text = "Dentist"}}});
     }},
    {"weekly_2078_12_26", {"/W", "/B", "12/29/78"}, LastWeek},
};

// GoogleTest finds this by the argument's namespace; without it, a failure would show the row as
// raw bytes.
void PrintTo(const GoldenRun& c, std::ostream* os) { *os << c.name; }

/// A copy of the program with the case's defaults set, or the program itself.
std::string ProgramFor(const CaseFiles& files, const TempDir& dir) {
  if (files.patches.empty()) return kSolmek;
  return PatchedProgram(kSolmek, dir, [&](DefaultsBlock& b) {
    for (const auto& [offset, value] : files.patches) {
      // The value's length decides how much is overwritten: one byte for the time format, two for
      // the page length, four for the start time. The neighbouring defaults keep their values.
      std::copy(value.begin(), value.end(), b.Bytes() + offset);
    }
  });
}

class GoldenRunPage : public ::testing::TestWithParam<GoldenRun> {};

TEST_P(GoldenRunPage, MatchesExpectedFile) {
  const GoldenRun& c = GetParam();
  TempDir dir;
  CaseFiles files;
  c.setUp(files);
  files.calendar.WriteTo(dir.File("PERSONAL.APP"));
  if (files.hasTasks) files.tasks.WriteTo(dir.File("RTM.DAT"));
  std::string program = ProgramFor(files, dir);
  ASSERT_FALSE(program.empty());

  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"/F", "out.rpt"});
  ProgramRun r = RunProgram(program, args,
                            {.workingDirectory = dir.Path(), .fakeTime = "1995-05-14 08:30:00"});
  ASSERT_EQ(r.exitCode, 0) << c.name << "\n" << r.err;
  // Exit code 0 alone is not enough: a run that warns fails the case even if its page matches.
  EXPECT_EQ(r.err.find("Warning"), std::string::npos) << c.name << "\n" << r.err;

  std::string expected = ReadFile(std::string(SOURCE_DIR) + "/tests/golden/" + c.name + ".rpt");
  // Without this check an empty expected text would match an empty report.
  ASSERT_FALSE(expected.empty()) << c.name;
  std::string actual = ReadFile(dir.File("out.rpt"));
  // A plain comparison keeps GoogleTest from printing both whole reports; ShortDiff gives the
  // message instead.
  EXPECT_TRUE(actual == expected) << "case " << c.name << "\n" << ShortDiff(expected, actual);
}

// GoogleTest needs unique names of letters, digits and underscores here, which limits what a row
// may be called.
INSTANTIATE_TEST_SUITE_P(Files, GoldenRunPage, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// Any day of the last week gives its page: with /B, and as the current week of a plain /W
// run on that day (the page then says when it was made).
TEST(GoldenRunLastWeek, EveryDayOfTheWeekGivesThePage) {
  TempDir dir;
  CaseFiles files;
  LastWeek(files);
  files.calendar.WriteTo(dir.File("PERSONAL.APP"));
  const std::string expected =
      ReadFile(std::string(SOURCE_DIR) + "/tests/golden/weekly_2078_12_26.rpt");
  ASSERT_FALSE(expected.empty());
  // Stops at 31 December: the week's Sunday would be 1 January 2079.
  for (int day = 26; day <= 31; ++day) {
    // The year 78 has to be read as 2078, though 95 in the other cases means 1995.
    const std::string date = "12/" + std::to_string(day) + "/78";
    ProgramRun r = RunProgram(kSolmek, {"/W", "/B", date, "/F", "out.rpt"},
                              {.workingDirectory = dir.Path(), .fakeTime = "1995-05-14 08:30:00"});
    ASSERT_EQ(r.exitCode, 0) << date << "\n" << r.err;
    std::string actual = ReadFile(dir.File("out.rpt"));
    EXPECT_TRUE(actual == expected) << "/B " << date << "\n" << ShortDiff(expected, actual);

    // With no /B the faked clock alone picks the week. The run writes out.rpt again, so the
    // earlier report had to be read before this point.
    r = RunProgram(kSolmek, {"/W", "/F", "out.rpt"},
                   {.workingDirectory = dir.Path(),
                    .fakeTime = "2078-12-" + std::to_string(day) + " 08:30:00"});
    ASSERT_EQ(r.exitCode, 0) << date << "\n" << r.err;
    std::string madeThen = expected;
    const std::string asOf = "05/14/95 08:30am";
    // Only the first stamp is exchanged, and the new one is also 16 characters long, so the
    // columns stay in place. The golden page must contain the stamp, as replace throws when find
    // returns npos.
    madeThen.replace(madeThen.find(asOf), asOf.size(), date + " 08:30am");
    actual = ReadFile(dir.File("out.rpt"));
    EXPECT_TRUE(actual == madeThen) << "/W on " << date << "\n" << ShortDiff(madeThen, actual);
  }
}

}  // namespace
}  // namespace solmek::testing
