// The three layouts on their own: the pages they hand to a recording sink, as data (header
// rows, body lines with their ends and rule marks, items). The expected lines are those of
// the golden pages in tests/golden, before the sink adds the notes-and-tasks box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/pages/daily_layout.h"
#include "report/pages/frame_chars.h"
#include "report/pages/layout_input.h"
#include "report/pages/monthly_layout.h"
#include "report/pages/page_frame.h"
#include "report/pages/weekly_layout.h"
#include "tests/support/recording_sink.h"
#include "tests/support/report_fixture.h"

namespace solmek::testing {
namespace {

// Runs the layout of the fixture's kind into `sink` with the plain frame of a disk file, or
// of the printer with `overprint`.
void Lay(ReportFixture& f, RecordingSink& sink, bool overprint = false) {
  const FrameChars chars = PlainFrameChars(f.settings.reportKind);
  const PageFrame frame = BuildPageFrame(chars, f.settings, f.settings.calendarPath);
  const LayoutInput in{f.settings, f.table, chars, frame, "hh:mmt ", overprint};
  switch (f.settings.reportKind) {
    case ReportKind::kDaily:
      return PrintDailyReport(in, sink);
    case ReportKind::kWeekly:
      return PrintWeeklyReport(in, sink);
    case ReportKind::kMonthly:
      return PrintMonthlyReport(in, sink);
  }
}

std::vector<std::string> Texts(const std::vector<PageLine>& lines) {
  std::vector<std::string> texts;
  for (const PageLine& l : lines) texts.push_back(l.text);
  return texts;
}

// The positions of the lines marked as rules, and of those that end in a carriage return.
std::vector<size_t> Rules(const std::vector<PageLine>& lines) {
  std::vector<size_t> at;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rule) at.push_back(i);
  return at;
}
std::vector<size_t> Overprinted(const std::vector<PageLine>& lines) {
  std::vector<size_t> at;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].end == LineEnd::kOverprint) at.push_back(i);
  return at;
}

// The items as (entry index, date) pairs.
std::vector<std::pair<int, DayNumber>> Items(const PageItemList& items) {
  std::vector<std::pair<int, DayNumber>> out;
  for (int i = 1; i <= items.Count(); ++i) out.emplace_back(items[i].entryIndex, items[i].date);
  return out;
}

const std::string kTop =
    " ==========0===========================0==========================0=========== ";
const std::string kId =
    "|SOLMEK 1.04 : SK+ Formatted SOLMEK                                           |";
const std::string kCalendar =
    "|Calendar: PERSONAL.APP                                As Of: 05/14/95 08:30am|";
const std::string kRule = "|" + std::string(77, '_') + "|";

// An empty half-hour slot of a daily page.
std::string EmptySlot(const std::string& time) {
  return "|" + time + " " + std::string(39, '_') + " | " + std::string(27, '_') + " |";
}
std::string Slot(const std::string& time, const std::string& textAndFlags) {
  return "|" + time + " " + textAndFlags + "| " + std::string(27, '_') + " |";
}

// The day of daily_1995_05_14.rpt.
void GoldenDay(ReportFixture& f) {
  const DayNumber d = Day(14, 5, 1995);
  f.Daily(d, d);
  f.build.DayText(d, "Mother's Day")
      .Timed(d, 9, 0, "Dentist", FlagAlarm)
      .Timed(d, 9, 15, "Call office")
      .Timed(d, 13, 30, "Lunch with the sales team at the harbour", FlagRepeat,
             {"Table for eight at the Harbour Inn"})
      .Timed(d, 21, 0, "Late show");
  f.Finish();
}

TEST(DailyLayout, GoldenDayAsData) {
  ReportFixture f;
  GoldenDay(f);
  RecordingSink sink;
  Lay(f, sink);
  ASSERT_EQ(sink.pages.size(), 1u);
  const Page& page = sink.pages[0];

  EXPECT_EQ(Texts(page.header),
            (std::vector<std::string>{
                kTop, kId, kCalendar,
                "|Sun 14-May-95 Mother's Day                                                   |",
                kRule}));
  std::vector<std::string> body = {
      "|08:00a _______________________________________ |            To Do's          |",
      EmptySlot("08:30a"),
      Slot("09:00a", "Dentist                             A   "),
      Slot("09:15a", "Call office                             "),
  };
  for (const char* t :
       {"09:30a", "10:00a", "10:30a", "11:00a", "11:30a", "12:00p", "12:30p", "01:00p"})
    body.push_back(EmptySlot(t));
  body.push_back(Slot("01:30p", "Lunch with the sales team at the haN R  "));
  for (const char* t : {"02:00p", "02:30p", "03:00p", "03:30p", "04:00p", "04:30p", "05:00p",
                        "05:30p", "06:00p", "06:30p"})
    body.push_back(EmptySlot(t));
  body.push_back(Slot("09:00p", "Late show                               "));
  body.push_back(kRule);
  EXPECT_EQ(Texts(page.body), body);
  // The bottom rule is the only rule; no line is overprinted on a disk file.
  EXPECT_EQ(Rules(page.body), (std::vector<size_t>{24}));
  EXPECT_EQ(Overprinted(page.header), std::vector<size_t>{});
  EXPECT_EQ(Overprinted(page.body), std::vector<size_t>{});
  EXPECT_EQ(page.CountedLines(), 30);

  // The banner has no note, so the box gets no banner item; the four appointments follow.
  EXPECT_EQ(page.items[0].entryIndex, 0);
  const DayNumber d = Day(14, 5, 1995);
  EXPECT_EQ(Items(page.items),
            (std::vector<std::pair<int, DayNumber>>{{2, d}, {3, d}, {4, d}, {5, d}}));
  EXPECT_EQ(page.items[1].time, MakeTime(9, 0, 0));
  EXPECT_EQ(page.items[4].time, MakeTime(21, 0, 0));
}

// A banner with a note goes first in the box (item 0) and marks the heading with N and Hol.
TEST(DailyLayout, BannerWithANoteIsTheBannerItem) {
  ReportFixture f;
  const DayNumber d = Day(14, 5, 1995);
  f.Daily(d, d);
  f.build.DayText(d, "Mother's Day", FlagHoliday, {"Flowers"});
  f.Finish();
  RecordingSink sink;
  Lay(f, sink);
  ASSERT_EQ(sink.pages.size(), 1u);
  const Page& page = sink.pages[0];
  // The mark takes the last four of the banner's 61 columns.
  EXPECT_EQ(page.header[3].text, "|Sun 14-May-95 Mother's Day" + std::string(45, ' ') + "NHol  |");
  EXPECT_EQ(page.items[0].entryIndex, 1);
  EXPECT_EQ(page.items.Count(), 0);
}

// The layout hands one page per day and stops right after the page the sink stops at.
TEST(DailyLayout, StopsWhenTheSinkSaysStop) {
  const struct {
    int stopAfter;
    size_t pages;
  } cases[] = {{0, 5}, {1, 1}, {3, 3}, {5, 5}};
  for (const auto& c : cases) {
    ReportFixture f;
    f.Daily(Day(14, 5, 1995), Day(18, 5, 1995));
    f.build.Timed(Day(16, 5, 1995), 9, 0, "Dentist");
    f.Finish();
    RecordingSink sink(c.stopAfter);
    Lay(f, sink);
    ASSERT_EQ(sink.pages.size(), c.pages) << c.stopAfter;
    // The heading of the last page kept (built by appending: g++ 12's false -Wrestrict on a
    // literal plus a string at -O3).
    std::string heading = "|";
    heading += c.pages == 1 ? "Sun 14" : c.pages == 3 ? "Tue 16" : "Thu 18";
    EXPECT_TRUE(sink.pages.back().header[3].text.starts_with(heading))
        << c.stopAfter << ": " << sink.pages.back().header[3].text;
  }
}

// The week of weekly_1995_05_08.rpt.
TEST(WeeklyLayout, GoldenWeekAsData) {
  ReportFixture f;
  f.Weekly(Day(10, 5, 1995), 1);
  const DayNumber mon = Day(8, 5, 1995);
  f.build.Timed(mon, 9, 0, "Staff meeting in room 4", 0, {"Agenda in the shared folder"})
      .Timed(mon, 10, 0, "Budget review with the finance team");
  for (int i = 0; i < 9; ++i)
    f.build.Timed(Day(10, 5, 1995), 8 + i / 4, 15 * (i % 4), "Visit " + std::to_string(i + 1));
  f.build.DayText(Day(12, 5, 1995), "Company anniversary celebration", FlagHoliday)
      .Timed(Day(13, 5, 1995), 10, 0, "Soccer game")
      .Timed(Day(14, 5, 1995), 11, 0, "Brunch");
  f.Finish();
  RecordingSink sink;
  Lay(f, sink);
  ASSERT_EQ(sink.pages.size(), 1u);
  const Page& page = sink.pages[0];

  const std::string blank = "|" + std::string(38, ' ') + "|" + std::string(38, ' ') + "|";
  const std::string cross = "|" + std::string(38, '-') + "+" + std::string(38, '-') + "|";
  EXPECT_EQ(Texts(page.header),
            (std::vector<std::string>{
                kTop, kId, kCalendar,
                "|Week of: 05/08/95                                                            |",
                "|" + std::string(77, '-') + "|"}));
  EXPECT_EQ(Texts(page.body),
            (std::vector<std::string>{
                "|Mon 05/08                             |Tue 05/09                             |",
                "|N 09:00a Staff meeting in room 4      |                                      |",
                "|  10:00a Budget review with the       |                                      |",
                blank,
                blank,
                blank,
                blank,
                blank,
                cross,
                "|Wed 05/10                             |Thu 05/11                             |",
                "|  08:00a Visit 1                      |                                      |",
                "|  08:15a Visit 2                      |                                      |",
                "|  08:30a Visit 3                      |                                      |",
                "|  08:45a Visit 4                      |                                      |",
                "|  09:00a Visit 5                      |                                      |",
                "|  09:15a Visit 6                      |                                      |",
                "| 3 Appointments NOT Shown             |                                      |",
                cross,
                "|Fri 05/12 Company anniversary     Hol |Sat 05/13                             |",
                "|                                      |  10:00a Soccer game                  |",
                blank,
                blank,
                "|                                      |Sun 05/14                             |",
                "|                                      |  11:00a Brunch                       |",
                blank,
                blank,
                " " + std::string(77, '-') + " "}));
  EXPECT_EQ(Rules(page.body), (std::vector<size_t>{8, 17, 26}));
  EXPECT_EQ(Overprinted(page.body), std::vector<size_t>{});
  EXPECT_EQ(page.CountedLines(), 32);
  // Only the staff meeting has a note: the one item of the box.
  EXPECT_EQ(Items(page.items), (std::vector<std::pair<int, DayNumber>>{{1, mon}}));
}

TEST(WeeklyLayout, StopsWhenTheSinkSaysStop) {
  for (int stopAfter : {0, 1, 2}) {
    ReportFixture f;
    f.Weekly(Day(10, 5, 1995), 3);
    f.Finish();
    RecordingSink sink(stopAfter);
    Lay(f, sink);
    ASSERT_EQ(sink.pages.size(), stopAfter == 0 ? 3u : static_cast<size_t>(stopAfter));
    const char* weeks[] = {"05/08/95", "05/15/95", "05/22/95"};
    for (size_t i = 0; i < sink.pages.size(); ++i)
      EXPECT_TRUE(sink.pages[i].header[3].text.starts_with(std::string("|Week of: ") + weeks[i]))
          << sink.pages[i].header[3].text;
  }
}

// The month of monthly_1995_05.rpt: five week rows of a line of day numbers and four cell
// lines, each row ruled; the last rule is the bottom border with open corners.
TEST(MonthlyLayout, GridRowsOfMay1995) {
  ReportFixture f;
  f.Monthly(Day(1, 5, 1995), Day(31, 5, 1995));
  const DayNumber mon = Day(8, 5, 1995);
  f.build.Timed(mon, 9, 0, "Staff meeting in room 4")
      .Timed(mon, 10, 0, "Budget review with the finance team");
  for (int i = 0; i < 6; ++i)
    f.build.Timed(Day(17, 5, 1995), 8 + i, 0, "Visit " + std::to_string(i + 1));
  f.build.DayText(Day(29, 5, 1995), "Memorial Day", FlagHoliday);
  f.Finish();
  RecordingSink sink;
  Lay(f, sink);
  ASSERT_EQ(sink.pages.size(), 1u);
  const Page& page = sink.pages[0];

  EXPECT_EQ(
      Texts(page.header),
      (std::vector<std::string>{
          kTop, kId, kCalendar,
          "|May 1995                                                                     |", kRule,
          "| Sunday   | Monday   | Tuesday  | Wednesday| Thursday | Friday   | Saturday  |",
          kRule}));
  ASSERT_EQ(page.body.size(), 30u);
  EXPECT_EQ(Rules(page.body), (std::vector<size_t>{5, 11, 17, 23, 29}));
  const std::vector<std::string> dayRows = {
      "|          | 1        | 2        | 3        | 4        | 5        | 6         |",
      "| 7        | 8        | 9        |10        |11        |12        |13         |",
      "|14        |15        |16        |17        |18        |19        |20         |",
      "|21        |22        |23        |24        |25        |26        |27         |",
      "|28        |29 Memoria|30        |31        |          |          |           |",
  };
  for (size_t row = 0; row < 5; ++row) EXPECT_EQ(page.body[row * 6].text, dayRows[row]) << row;
  for (size_t row = 0; row < 4; ++row) EXPECT_EQ(page.body[row * 6 + 5].text, kRule) << row;
  EXPECT_EQ(page.body[29].text, " " + std::string(77, '_') + " ");
  EXPECT_EQ(page.body[7].text,
            "|          |Staff meet|          |          |          |          |           |");
  EXPECT_EQ(page.body[16].text,
            "|          |          |          | 3 More   |          |          |           |");
  EXPECT_EQ(page.CountedLines(), 37);
  EXPECT_EQ(page.items.Count(), 0);
}

// For the printer the title, the weekday header and the last cell line of each week row end
// in a carriage return alone, so that the rule after them underlines them. Header rows count
// as lines all the same; an overprinted body line does not.
TEST(MonthlyLayout, PrinterPageOverprintsBeforeEachRule) {
  ReportFixture f;
  f.Monthly(Day(1, 5, 1995), Day(31, 5, 1995));
  f.Finish();
  RecordingSink sink;
  Lay(f, sink, true);
  ASSERT_EQ(sink.pages.size(), 1u);
  const Page& page = sink.pages[0];
  EXPECT_EQ(Overprinted(page.header), (std::vector<size_t>{3, 5}));
  EXPECT_EQ(Overprinted(page.body), (std::vector<size_t>{4, 10, 16, 22, 28}));
  EXPECT_EQ(page.CountedLines(), 37 - 5);
}

// Three months (monthly_1998_01_to_03.rpt): one page each, in order, until the sink stops.
TEST(MonthlyLayout, StopsWhenTheSinkSaysStop) {
  for (int stopAfter : {0, 2}) {
    ReportFixture f;
    f.Monthly(Day(1, 1, 1998), Day(31, 3, 1998));
    f.build.DayText(Day(1, 1, 1998), "New Year's Day", FlagHoliday);
    f.Finish();
    RecordingSink sink(stopAfter);
    Lay(f, sink);
    ASSERT_EQ(sink.pages.size(), stopAfter == 0 ? 3u : 2u);
    const char* titles[] = {"|January 1998 ", "|February 1998 ", "|March 1998 "};
    for (size_t i = 0; i < sink.pages.size(); ++i)
      EXPECT_TRUE(sink.pages[i].header[3].text.starts_with(titles[i]))
          << sink.pages[i].header[3].text;
    EXPECT_EQ(sink.pages[0].body[0].text,
              "|          |          |          |          | 1 New Yea| 2        | 3         |");
  }
}

}  // namespace
}  // namespace solmek::testing
