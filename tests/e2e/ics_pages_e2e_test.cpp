// Monthly pages of exports of real calendar programs: each export's month comes out with the
// entries read by hand from the file (times taken in UTC, the zone of the runs), in the cells
// of their days; cancelled, excluded and moved occurrences where they belong.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "tests/support/program_runner.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;

std::vector<std::string> ReportLines(const std::string& report) {
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = report.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(report.substr(at, end - at));
  return lines;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

/// The five lines of every day's cell on a monthly page, blanks at the end removed; line 0
/// is the day number line without the number.
std::map<int, std::vector<std::string>> MonthCells(const std::vector<std::string>& lines) {
  std::map<int, std::vector<std::string>> cells;
  for (size_t i = 1; i + 4 < lines.size(); ++i) {
    if (!lines[i - 1].starts_with("|____") || lines[i].size() != 79) continue;
    for (size_t col = 0; col < 7; ++col) {
      size_t start = 1 + 11 * col, width = col == 6 ? 11 : 10;
      std::string head = lines[i].substr(start, width);
      if (head[1] < '0' || head[1] > '9') continue;
      int day = std::stoi(head.substr(0, 2));
      std::vector<std::string>& cell = cells[day];
      cell.push_back(TrimRight(head.substr(3)));
      for (size_t k = 1; k < 5; ++k) cell.push_back(TrimRight(lines[i + k].substr(start, width)));
    }
  }
  return cells;
}

/// The days whose cell shows `text` on one of its appointment lines.
std::set<int> DaysShowing(const std::map<int, std::vector<std::string>>& cells,
                          const std::string& text) {
  std::set<int> days;
  for (const auto& [day, cell] : cells) {
    for (size_t k = 1; k < cell.size(); ++k) {
      if (cell[k] == text) days.insert(day);
    }
  }
  return days;
}

/// The days whose day number line carries `text` (an all-day entry).
std::set<int> DaysHeaded(const std::map<int, std::vector<std::string>>& cells,
                         const std::string& text) {
  std::set<int> days;
  for (const auto& [day, cell] : cells) {
    if (cell[0] == text) days.insert(day);
  }
  return days;
}

struct ExportMonth {
  const char* file;
  const char* begin;
  std::vector<std::pair<std::string, std::set<int>>> shown;   // cell text, days
  std::vector<std::pair<std::string, std::set<int>>> headed;  // day text, days
  std::vector<std::string> boxLines;                          // line starts in the box
  std::vector<std::string> absent;                            // nowhere on the page
};

const ExportMonth kMonths[] = {
    // Weekly from Monday 4 March 00:30 Berlin (Sunday 23:30 UTC), one excluded, 8 in all.
    {"each_week_but_one_deleted.ics", "03/01/19", {{"test6", {3, 17, 24, 31}}}, {}, {}, {}},
    // Two events at 10:00 New York; the to-do without a date is a task of the first day, the
    // journal no entry.
    {"events_and_todos.ics",
     "01/01/25",
     {{"Test Event", {15, 16}}},
     {},
     {"|01/01 Task Due: Test Todo"},
     {"Test Journal"}},
    // Three daily occurrences, the second cancelled by its own record.
    {"issue_18_cancel_status.ics", "01/01/20", {{"one is can", {28, 30}}}, {}, {}, {}},
    // A to-do due on 16 May with its first category as the short text.
    {"simple_todo.ics", "05/01/92", {}, {}, {"|05/16 Task Due: Yearly Income Tax Preparation"}, {}},
    // Mondays at 11:30 Lisbon: 10:30 UTC in summer time, 11:30 after 25 October.
    {"issue_48_daylight_aware_repeats.ics",
     "10/01/20",
     {{"MDS-t", {5, 12, 19, 26}}},
     {},
     {"|10/05 10:30a ", "|10/12 10:30a ", "|10/19 10:30a ", "|10/26 11:30a "},
     {}},
    // Ten events at the same time: three shown and the count of the other seven.
    {"several_events_at_the_same_time.ics",
     "03/01/19",
     {{"test1", {4}}, {" 7 More", {4}}},
     {},
     {},
     {}},
    // Tuesdays at 14:00 Sydney, the 15th moved to the 14th; all-day Thursdays, the 17th moved
    // to the 16th; both end before the last week.
    {"issue_62_moved_event_2.ics",
     "08/01/23",
     {{"Datetime", {8, 14, 22}}},
     {{"All Day", {10, 16, 24}}},
     {},
     {}},
    // 15:00 London summer time on 23 October.
    {"alarm_thunderbird_future.ics", "10/01/24", {{"event with", {23}}}, {}, {}, {}},
    // Daily at 09:00 London until the 27th, one occurrence moved within its day.
    {"issue_223_thunderbird.ics", "04/01/25", {{"event", {23, 24, 25, 26, 27}}}, {}, {}, {}},
    // Weekly series at 12:30 Chicago with excluded dates; another series with its own.
    {"issue_48_dst.ics",
     "11/01/20",
     {{"Event#3", {3, 5, 9, 10, 13, 16, 17, 19, 20, 23, 24, 30}},
      {"Event#1", {13, 16, 17, 19, 20, 23, 24, 30}}},
     {},
     {},
     {}},
    // Workshops of October 2018 and the monthly repair café of the first Saturday; texts in
    // code page 437 (u umlaut 0x81).
    {"fablab_cottbus.ics",
     "10/01/18",
     {{"Repair Caf", {6}},
      {"Websites s", {8}},
      {"3D-Modelle", {11}},
      {"Luftqualit", {13}},
      {"Pflanzen\x81"
       "b",
       {14}},
      {"LaTeX f\x81r", {18}},
      {"Alternativ", {19}},
      {"Vom physik", {20}},
      {"Audiogeste", {21}}},
     {},
     {"|10/06 12:00p Dein Handy ist kaputt"},
     {}},
};

void PrintTo(const ExportMonth& m, std::ostream* os) { *os << m.file; }

class ExportPages : public ::testing::TestWithParam<ExportMonth> {};

TEST_P(ExportPages, MonthHoldsTheEntriesOfTheFile) {
  const ExportMonth& m = GetParam();
  const std::filesystem::path exports = SHARED_ICS_DIR;
  if (!std::filesystem::is_directory(exports)) {
    GTEST_SKIP() << "no exports of calendar programs at " << exports;
  }
  TempDir dir;
  ProgramRun r = RunProgram(
      kSolmek,
      {"/C", (exports / m.file).string(), "/M", "/B", m.begin, "/F", dir.File("month.rpt")},
      {.workingDirectory = dir.Path(), .fakeTime = "2026-12-14 08:30:00"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("Warning"), std::string::npos) << r.err;
  std::string report = ReadFile(dir.File("month.rpt"));
  std::vector<std::string> lines = ReportLines(report);
  std::map<int, std::vector<std::string>> cells = MonthCells(lines);
  ASSERT_GE(cells.size(), 28u) << report.substr(0, 2000);

  for (const auto& [text, days] : m.shown) {
    EXPECT_EQ(DaysShowing(cells, text), days) << text;
  }
  for (const auto& [text, days] : m.headed) {
    EXPECT_EQ(DaysHeaded(cells, text), days) << text;
  }
  for (const std::string& start : m.boxLines) {
    bool found = false;
    for (const std::string& line : lines) found = found || line.starts_with(start);
    EXPECT_TRUE(found) << start << "\n" << report;
  }
  for (const std::string& text : m.absent) {
    EXPECT_EQ(report.find(text), std::string::npos) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Exports, ExportPages, ::testing::ValuesIn(kMonths), [](const auto& info) {
  std::string name = info.param.file;
  name = name.substr(0, name.find('.'));
  return name;
});

// The occurrence of 24 April moved from 09:00 to 11:00 London (10:00 UTC) keeps its new time
// on the daily page; the days around it keep the series' 09:00 (08:00 UTC).
TEST(ExportDays, MovedOccurrenceAtItsNewTime) {
  const std::filesystem::path exports = SHARED_ICS_DIR;
  if (!std::filesystem::is_directory(exports)) {
    GTEST_SKIP() << "no exports of calendar programs at " << exports;
  }
  TempDir dir;
  ProgramRun r = RunProgram(kSolmek,
                            {"/C", (exports / "issue_223_thunderbird.ics").string(), "/D", "3",
                             "/B", "04/23/25", "/F", dir.File("days.rpt")},
                            {.workingDirectory = dir.Path(), .fakeTime = "2026-12-14 08:30:00"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> slots;
  for (const std::string& line : ReportLines(ReadFile(dir.File("days.rpt")))) {
    if (line.find(" event ") != std::string::npos) slots.push_back(line.substr(0, 20));
  }
  EXPECT_EQ(slots, (std::vector<std::string>{"|08:00a 09:00a event", "|10:00a 11:00a event",
                                             "|08:00a 09:00a event"}));
}

}  // namespace
}  // namespace solmek::testing
