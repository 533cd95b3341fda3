// The report pass around the layouts: routing, character sets, printer rules, the frame
// lines, the week ends, the screen and its pauses, and layout rules not covered by the pages
// in tests/golden.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/messages.h"
#include "platform/columns.h"
#include "platform/text.h"
#include "report/pages/page_frame.h"
#include "report/pages/page_state.h"
#include "tests/support/report_fixture.h"

namespace solmek::testing {
namespace {

const DayNumber kDay = Day(14, 5, 1995);  // a Sunday

// The search resumes one character after each match, so overlapping matches count separately.
size_t Count(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// The body text of daily slot `s` (1-based) on the first page.
std::string Slot(const std::string& report, int s) {
  return Lines(report)[static_cast<size_t>(4 + s)].substr(0, 49);
}

// When file and printer are both on, the line names the file alone. A screen pass writes no
// routing line at all.
TEST(Routing, ConsoleLineNamesTheDestination) {
  struct Case {
    const char* name;
    bool file, printer, screen;
    std::string console;
  } cases[] = {
      {"file", true, false, false, "SOLMEK 1.04 : SOLMEK being routed to: PERSONAL.RPT\r\n"},
      {"file and printer", true, true, false,
       "SOLMEK 1.04 : SOLMEK being routed to: PERSONAL.RPT\r\n"},
      {"printer", false, true, false, "SOLMEK 1.04 : SOLMEK being routed to: Printer (LPT1)\r\n"},
      {"screen", false, false, true, ""},
  };
  for (const Case& c : cases) {
    ReportFixture f;
    f.Weekly(kDay, 1);
    if (c.screen) f.ToScreen(false);
    // The three flags are set after ToScreen and one by one, so a case can hold combinations such
    // as file and printer together.
    f.settings.fileOut = c.file;
    f.settings.printerOut = c.printer;
    f.settings.screenOut = c.screen;
    f.Finish();
    f.Write();
    EXPECT_EQ(f.terminal.console, c.console) << c.name;
  }
}

// Two rules override the option: a monthly printer page is plain even with line drawing on, and a
// screen page uses line drawing even with it off. Everywhere else useLineDraw decides.
TEST(CharacterSets, ChosenByDestinationKindAndLineDraw) {
  enum Dest { kFile, kPrinter, kScreen };
  struct Case {
    ReportKind kind;
    Dest dest;
    bool lineDraw;
    bool expectLineDraw;
  } cases[] = {
      {ReportKind::kDaily, kFile, false, false},     {ReportKind::kDaily, kFile, true, true},
      {ReportKind::kWeekly, kFile, true, true},      {ReportKind::kMonthly, kFile, true, true},
      {ReportKind::kMonthly, kPrinter, true, false}, {ReportKind::kDaily, kPrinter, true, true},
      {ReportKind::kWeekly, kPrinter, true, true},   {ReportKind::kWeekly, kPrinter, false, false},
      {ReportKind::kWeekly, kScreen, false, true},   {ReportKind::kMonthly, kScreen, false, true},
  };
  for (const Case& c : cases) {
    ReportFixture f;
    if (c.kind == ReportKind::kMonthly) {
      f.Monthly(Day(1, 5, 1995), Day(31, 5, 1995));
    } else if (c.kind == ReportKind::kWeekly) {
      f.Weekly(kDay, 1);
    } else {
      f.Daily(kDay, kDay);
    }
    if (c.dest == kPrinter) f.ToPrinter();
    if (c.dest == kScreen) f.ToScreen(false);
    // Set after the destination helpers, so the value of the case is the one in force when the
    // report is written.
    f.settings.useLineDraw = c.lineDraw;
    f.Finish();
    std::string report = f.Write();
    std::string top = Lines(report)[0];
    // The first byte of the top border tells the sets apart: D5 for line drawing, a blank for the
    // plain set.
    EXPECT_EQ(top[0], c.expectLineDraw ? '\xD5' : ' ')
        << static_cast<int>(c.kind) << " " << c.dest << " " << c.lineDraw;
    // The top border carries its digit marks in every set.
    EXPECT_EQ(top[11], '0');
    EXPECT_EQ(top[39], '0');
    EXPECT_EQ(top[66], '0');
    // This counts bytes, so in the written report every character of the border takes exactly one.
    EXPECT_EQ(top.size(), 79u);
  }
}

TEST(Frame, EveryPreparedLineIsSeventyNineWide) {
  for (ReportKind kind : {ReportKind::kDaily, ReportKind::kWeekly, ReportKind::kMonthly}) {
    for (const FrameChars& chars : {kLineDrawChars, PlainFrameChars(kind)}) {
      ReportFixture f;
      f.settings.reportKind = kind;
      PageFrame frame = BuildPageFrame(chars, f.settings, f.settings.calendarPath);
      for (const std::string* line :
           {&frame.topBorder, &frame.titleLine, &frame.calendarLine, &frame.separatorLine,
            &frame.crossSeparatorLine, &frame.weekdayLine, &frame.notesHeaderLine,
            &frame.blankFramedLine, &frame.bottomBorder}) {
        // Width is measured in columns rather than with size(), because a character that fills one
        // column may take several bytes.
        EXPECT_EQ(Columns(*line), 79u) << *line;
      }
      // Column 40 of the separator: every frame character takes one column.
      std::string_view separator = frame.crossSeparatorLine;
      // CutColumns gives the first 39 columns, and their size in bytes is the offset at which
      // column 40 begins. Indexing the string with 39 directly would go wrong as soon as one
      // character before it took more than one byte.
      std::string_view column40 = separator.substr(CutColumns(separator, 39).size());
      // Daily and weekly pages split there, hence the cross. Monthly cells repeat every 11
      // columns, with bars at offsets 33 and 44, so offset 39 lies inside a cell and holds the
      // plain rule.
      EXPECT_TRUE(column40.starts_with(kind == ReportKind::kMonthly ? chars.rule : chars.cross));
    }
  }
}

// A name of wide characters is shortened in columns: its end as many whole characters as fit
// behind "...", a blank where half of one would be left.
TEST(Frame, CalendarNameOfWideCharactersIsShortenedInColumns) {
  // The line adds up to 79 columns: 11 for the bar and "Calendar: ", 41 for the name and 27 for
  // this text with its closing bar.
  const std::string asOf = "   As Of: 05/14/95 08:30am|";
  std::string wide;
  // Each of these characters takes two columns and three bytes, which is why the expected names
  // cut the string at 16 * 3 bytes.
  for (int i = 0; i < 40; ++i) wide += "\u65E5";
  struct Case {
    std::string name;
    std::string shown;
  } cases[] = {
      {"/x/" + wide + "a.APP", "... " + wide.substr(0, 16 * 3) + "a.APP"},
      {"/x/" + wide + "ab.APP", "..." + wide.substr(0, 16 * 3) + "ab.APP"},
      {"Kalender-Zo\u00EB.APP", "Kalender-Zo\u00EB.APP" + std::string(25, ' ')},
  };
  // The dots leave 38 of the 41 columns. In the first case "a.APP" takes 5, and 16 wide characters
  // fill 32 of the remaining 33, so one blank follows the dots. In the second "ab.APP" takes 6 and
  // the 32 left are filled exactly. The third name has 17 bytes but 16 columns, so it gets 25
  // blanks.
  for (const Case& c : cases) {
    ReportFixture f;
    f.settings.calendarPath = c.name;
    PageFrame frame =
        BuildPageFrame(PlainFrameChars(ReportKind::kWeekly), f.settings, f.settings.calendarPath);
    EXPECT_EQ(frame.calendarLine, "|Calendar: " + c.shown + asOf) << c.name;
    EXPECT_EQ(Columns(frame.calendarLine), 79u) << c.name;
  }
}

// A name that fits is shown whole; a longer one keeps its end behind "...", and the "As Of"
// text and the closing bar stay where they are.
TEST(Frame, CalendarNameIsShortenedToItsRoom) {
  const std::string asOf = "   As Of: 05/14/95 08:30am|";
  // Exactly as long as the room for the name, so it is the longest that is shown whole. One
  // character more and it loses four from its front to make place for the three dots.
  const std::string fits41 = "/home/someone/calendars/xxxxxxxxxxxxx.APP";
  const std::string long60 = "/home/someone/calendars/" + std::string(32, 'y') + ".APP";
  const std::string long200 = "/srv/" + std::string(187, 'z') + "/END.APP";
  struct Case {
    std::string name;
    std::string shown;
  } cases[] = {
      {"PERSONAL.APP", "PERSONAL.APP" + std::string(29, ' ')},
      {fits41, fits41},
      {fits41 + "x", "..." + (fits41 + "x").substr(4)},
      {long60, "..." + long60.substr(60 - 38)},
      {long200, "..." + long200.substr(200 - 38)},
  };
  // These check the test's own names: the expected strings are cut by position and would be wrong
  // if a length changed.
  ASSERT_EQ(fits41.size(), 41u);
  ASSERT_EQ(long60.size(), 60u);
  ASSERT_EQ(long200.size(), 200u);
  for (const Case& c : cases) {
    ReportFixture f;
    f.settings.calendarPath = c.name;
    PageFrame frame =
        BuildPageFrame(PlainFrameChars(ReportKind::kWeekly), f.settings, f.settings.calendarPath);
    // Every expected name must fill the 41 columns, or the "As Of" text would move.
    ASSERT_EQ(c.shown.size(), 41u) << c.name;
    EXPECT_EQ(frame.calendarLine, "|Calendar: " + c.shown + asOf) << c.name;
  }
}

TEST(WeekEnds, FromTheFirstSundayToTheFirstSundayAfterTheEnd) {
  std::vector<DayNumber> ends;
  // The range is one day, itself a Sunday. That Sunday is the first week end, and the list still
  // closes with the one after it.
  BuildWeekEnds(ends, kDay, kDay);
  EXPECT_EQ(ends, (std::vector<DayNumber>{kDay, AddDays(kDay, 7)}));
  DayNumber monday = Day(8, 5, 1995);
  // The range covers 52 whole weeks, Monday to Sunday. It holds 52 Sundays, the last being the end
  // date itself, and the closing Sunday after the end makes 53.
  BuildWeekEnds(ends, monday, AddDays(monday, 52 * 7 - 1));
  ASSERT_EQ(ends.size(), 53u);
  EXPECT_EQ(ends[0], kDay);
  // The longest range a run can ask for stays within the list and the calendar.
  BuildWeekEnds(ends, Day(1, 1, 1900), Day(31, 12, 2078));
  EXPECT_LE(ends.size(), kWeekEndCapacity);
  EXPECT_EQ(ends.back(), Day(25, 12, 2078));  // the last Sunday a day number can hold
  // Close to the limit the normal rule still applies: the range ends on a Friday, and the Sunday
  // two days later closes the list.
  BuildWeekEnds(ends, Day(1, 1, 1900), Day(2, 12, 2078));
  EXPECT_EQ(ends.back(), Day(4, 12, 2078));
}

// An empty string must leave no blank line ahead of the border, and a file destination must leave
// the string out even while the printer is on.
TEST(Printer, SetupStringIsTheFirstLineOnThePrinterOnly) {
  struct Case {
    bool file;
    std::string setup;
    std::string start;
  } cases[] = {
      {false, "\x1b@", "\x1b@\r\n ====="},
      {false, "", " ====="},
      {true, "\x1b@", " ====="},
  };
  for (const Case& c : cases) {
    ReportFixture f;
    f.Weekly(kDay, 1);
    f.ToPrinter();
    // Turning the file on after ToPrinter leaves both destinations set, which makes the pass a
    // file pass.
    f.settings.fileOut = c.file;
    f.settings.printerSetup = c.setup;
    f.Finish();
    EXPECT_TRUE(f.Write().starts_with(c.start)) << c.setup.size() << c.file;
  }
}

TEST(Printer, MonthlyPagesOverprintTheirRuledLines) {
  ReportFixture f;
  f.Monthly(Day(1, 5, 1995), Day(31, 5, 1995));
  f.ToPrinter();
  f.Finish();
  std::string report = f.Write();
  // Bar, title and 69 blanks make the same 79 characters as the rule below, so the overprinted
  // rule runs under the full width.
  std::string title = "|May 1995" + std::string(69, ' ') + "|";
  std::string rule = "|" + std::string(77, '_') + "|";
  EXPECT_NE(report.find(title + "\r" + rule + "\r\n"), std::string::npos);
  EXPECT_NE(report.find("| Saturday  |\r" + rule + "\r\n"), std::string::npos);
  // The title, the weekday header and line 5 of each of the five week rows.
  size_t alone = 0;
  // A carriage return counts only when the next character is not a line feed. Writing the bound as
  // i + 1 keeps the look-ahead inside the string and also handles an empty report, where size() -
  // 1 would wrap around.
  for (size_t i = 0; i + 1 < report.size(); ++i)
    alone += report[i] == '\r' && report[i + 1] != '\n';
  EXPECT_EQ(alone, 7u);
  // A disk file keeps CR LF everywhere.
  ReportFixture file;
  file.Monthly(Day(1, 5, 1995), Day(31, 5, 1995));
  file.Finish();
  std::string filed = file.Write();
  // Each CR LF holds one carriage return, so equal counts mean that none stands alone.
  EXPECT_EQ(Count(filed, "\r"), Count(filed, "\r\n"));
}

TEST(Screen, PlainStreamGetsPagesWithoutBoxOrPauses) {
  ReportFixture f;
  f.Daily(kDay, AddDays(kDay, 1));
  f.ToScreen(false);
  // The entry carries a note, so the missing notes box is due to the destination and not to an
  // empty list.
  f.build.Timed(kDay, 9, 0, "Dentist", 0, {"a note"});
  f.Finish();
  std::string report = f.Write();
  EXPECT_EQ(f.result, PassResult::kDone);
  EXPECT_EQ(Lines(report).size(), 60u);  // two pages of 30 lines
  EXPECT_EQ(report.find("N O T E S"), std::string::npos);
  EXPECT_EQ(report.find('\f'), std::string::npos);
  // A single "Report" entry means that no colour, window, cursor or prompt call came before,
  // between or after the pages.
  EXPECT_EQ(f.terminal.calls, std::vector<std::string>{"Report"});
  EXPECT_EQ(Lines(report)[0][0], '\xD5');
}

TEST(Screen, DailyPageWindowsAndPauses) {
  ReportFixture f;
  f.Daily(kDay, kDay);
  f.ToScreen(true);
  f.Finish();
  f.Write();
  // The two prompts tell the pauses apart: the first stands between screenfuls of one page, the
  // second at the end of the page.
  const std::string mid = "Prompt(" + f.settings.anyKeyPrompt + ")";
  const std::string end = "Prompt(" + f.settings.pagePrompt + ")";
  // The body window starts below the five header rows; 19 slot lines fill the screenful to
  // line 24, the pause prompt takes row 25.
  std::vector<std::string> expected = {"SetColors(15,1)", "ClearWindow", "SetWindow(1,25)",
                                       "ClearWindow",     "Report",      "SetWindow(6,25)",
                                       "ClearWindow",     "Report",      "SetColors(0,7)",
                                       "GotoXY(1,20)",    mid,           "SetColors(15,1)",
                                       "ClearWindow",     "Report",      "SetColors(0,7)",
                                       "GotoXY(1,20)",    end,           "SetColors(15,1)",
                                       "ClearWindow"};
  // Rows given to GotoXY count from the top of the window, so row 20 of a window starting at
  // screen row 6 is screen row 25. The page has 25 body lines, 19 before the first pause and 6
  // before the second. The whole list is compared, so the order counts too: prompt colours and
  // cursor before each prompt, standard colours before each clearing.
  EXPECT_EQ(f.terminal.calls, expected);
  EXPECT_EQ(f.result, PassResult::kDone);
}

TEST(Screen, EscAtTheEndOfAPageStopsThePass) {
  ReportFixture f;
  f.Daily(kDay, AddDays(kDay, 2));
  f.ToScreen(true);
  // Enter answers the pause in the middle of the first page and Esc the one at its end.
  f.terminal.keys = {kKeyEnter, kKeyEsc};
  f.Finish();
  std::string report = f.Write();
  EXPECT_EQ(f.result, PassResult::kEscape);
  // The page header appears once, so neither of the other two days was started.
  EXPECT_EQ(Count(report, "SOLMEK 1.04 : SK+"), 1u);
  // After Esc nothing more is sent to the terminal: colours are not reset and the window is not
  // cleared.
  EXPECT_EQ(f.terminal.calls.back(), "Prompt(" + f.settings.pagePrompt + ")");
}

TEST(Screen, AltPAsksForAPrintedCopy) {
  ReportFixture f;
  f.Daily(kDay, AddDays(kDay, 1));
  f.ToScreen(true);
  // The keys in order: Enter at the middle of page one, Alt-P at its end, Enter to dismiss the
  // notice about the copy, then Enter at the middle and the end of page two.
  f.terminal.keys = {kKeyEnter, kKeyAltP, kKeyEnter, kKeyEnter, kKeyEnter};
  f.Finish();
  f.Write();
  // The request is remembered over the second page, whose pauses were answered with Enter, and is
  // reported when the pass ends.
  EXPECT_EQ(f.result, PassResult::kCopyAsked);
  auto& calls = f.terminal.calls;
  auto tone = std::find(calls.begin(), calls.end(), "Tone(800,100)");
  ASSERT_NE(tone, calls.end());
  // Guards the two look-ups below, which read the calls right after the tone.
  ASSERT_GE(calls.end() - tone, 3);
  // The cursor goes back to the prompt row, so that the notice takes the place of the page prompt.
  EXPECT_EQ(tone[1], "GotoXY(1,20)");
  EXPECT_EQ(tone[2],
            "Prompt(      Copy of report will also be printed ... Press any Key to "
            "Continue.       )");
  // Alt-P does not cut the screen report short; both pages are still shown.
  EXPECT_EQ(Count(f.terminal.report, "SOLMEK 1.04 : SK+"), 2u);
}

TEST(Screen, MonthlyPageKeepsItsWeekdayHeaderInView) {
  ReportFixture f;
  f.Monthly(Day(1, 5, 1995), Day(31, 5, 1995));
  f.ToScreen(true);
  f.Finish();
  f.Write();
  auto& calls = f.terminal.calls;
  // A monthly page has seven header rows, two more than a daily one, so its body window starts at
  // row 8 instead of 6.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "SetWindow(8,25)"), calls.end());
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "SetWindow(6,25)"), calls.end());
  // Prompts on the last screen row: row 18 of the window from row 8.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "GotoXY(1,18)"), calls.end());
  // 30 body lines after the 7 header rows: pauses when 17 and then 17 more lines are shown.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Prompt(" + f.settings.anyKeyPrompt + ")"), 1);
}

// The century is dropped, so 1905 gives 05 and 2078 gives 78. A day below 10 is padded with a
// blank, which keeps the title that follows in its column.
TEST(Daily, HeadingYearHasTwoDigits) {
  struct Case {
    DayNumber day;
    const char* heading;
  } cases[] = {
      {Day(7, 5, 1995), "|Sun  7-May-95 "},
      {Day(1, 1, 2001), "|Mon  1-Jan-01 "},
      {Day(3, 6, 1905), "|Sat  3-Jun-05 "},
      {Day(31, 12, 2078), "|Sat 31-Dec-78 "},
  };
  for (const Case& c : cases) {
    ReportFixture f;
    f.Daily(c.day, c.day);
    f.Finish();
    std::string heading = Lines(f.Write())[3];
    // The date part is 15 characters. With 63 blanks and the bar the line comes to 79, the same as
    // a heading with a title.
    EXPECT_EQ(heading, c.heading + std::string(61 + 2, ' ') + "|");
  }
}

TEST(Daily, BannerMarksTakeTheEndOfTheTitle) {
  struct Case {
    uint16_t flags;
    std::string mark;
  } cases[] = {
      {0, "    "}, {FlagHoliday, " Hol"}, {FlagNotes, "N   "}, {FlagHoliday | FlagNotes, "NHol"}};
  for (const Case& c : cases) {
    ReportFixture f;
    f.Daily(kDay, kDay);
    // The notes bit of the case is not passed on as a flag. It only decides whether the entry gets
    // a note, so the N has to come from the note itself.
    f.build.DayText(
        kDay, "Mother's Day", c.flags & FlagHoliday,
        (c.flags & FlagNotes) ? std::vector<std::string>{"x"} : std::vector<std::string>{});
    f.Finish();
    std::string heading = Lines(f.Write())[3];
    ASSERT_EQ(heading.size(), 79u);
    // The title field is 61 wide: 57 for the text and 4 for the marks, N in the first of them and
    // Hol in the last three. Either mark keeps its place when the other is absent.
    EXPECT_EQ(heading.substr(15, 61), PadRight("Mother's Day", 57) + c.mark) << c.mark;
  }
}

// Entries that belong to the day as a whole take lines of their own ahead of the time grid and use
// up none of its half hours.
TEST(Daily, SecondDayEntryAndTasksTakeTheFirstLines) {
  ReportFixture f;
  f.Daily(kDay, kDay);
  f.build.DayText(kDay, "Mother's Day")
      .DayText(kDay, "Second day text")
      .Task(kDay, "Call the garage", "Car")
      .Timed(kDay, 9, 0, "Dentist");
  f.Finish();
  std::string report = f.Write();
  // The two day entries share their stamp, so either may sort first: the first is the
  // banner, the second takes the first slot at 12:00a.
  bool motherFirst = Lines(report)[3].starts_with("|Sun 14-May-95 Mother's Day  ");
  EXPECT_TRUE(motherFirst || Lines(report)[3].starts_with("|Sun 14-May-95 Second day text  "));
  EXPECT_EQ(
      Slot(report, 1),
      PadRight(std::string("|12:00a ") + (motherFirst ? "Second day text" : "Mother's Day"), 48) +
          "|");
  EXPECT_EQ(Slot(report, 2), "|12:00a Call the garage                         |");
  // The grid starts on the third line at 08:00a, so the 09:00a appointment falls two half-hour
  // lines later, on the fifth.
  EXPECT_EQ(Slot(report, 3), "|08:00a _______________________________________ |");
  EXPECT_EQ(Slot(report, 5), "|09:00a Dentist                                 |");
}

TEST(Daily, TasksLastAreSlottedAfterTheAppointments) {
  ReportFixture f;
  f.Daily(kDay, kDay);
  f.settings.tasksFirst = false;
  // Hour 25 lies past every real hour of the day, while its displayed time wraps round to one in
  // the morning.
  f.build.Timed(kDay, 9, 0, "Dentist").Task(kDay, "Call the garage", "Car", 'A', 25);
  f.Finish();
  std::string report = f.Write();
  // Hour 25 shows as 01:00a; that time is earlier than the next slot time, so the task takes
  // the line right after the appointment.
  EXPECT_EQ(Slot(report, 3), "|09:00a Dentist                                 |");
  EXPECT_EQ(Slot(report, 4), "|01:00a Call the garage                         |");
  // The task took a line without using up a half hour: the grid goes on at 09:30a, right after the
  // 09:00a appointment.
  EXPECT_EQ(Slot(report, 5), "|09:30a _______________________________________ |");
}

TEST(Daily, RangeOfDaysPrintsEveryDayAndEntriesOnTheirOwnDay) {
  ReportFixture f;
  f.Daily(kDay, AddDays(kDay, 2));
  f.build.DayText(kDay, "Mother's Day").Timed(AddDays(kDay, 2), 10, 0, "Tuesday meeting");
  f.Finish();
  std::vector<std::string> lines = Lines(f.Write());
  // Three pages of 59 lines, and one more element for the form feed that ends the last page and
  // has no line after it.
  ASSERT_EQ(lines.size(), 3u * 59u + 1);
  EXPECT_EQ(lines.back(), "\f");
  EXPECT_TRUE(lines[3].starts_with("|Sun 14-May-95 Mother's Day  "));
  // Each page begins right after the form feed that ended the one before.
  EXPECT_TRUE(lines[59].starts_with("\f ====")) << lines[59];
  // A day without entries still gets its page, with a heading that holds the date and no title.
  // The entry of the 16th must not be pulled forward to it.
  EXPECT_EQ(lines[59 + 3], "|Mon 15-May-95 " + std::string(63, ' ') + "|");
  EXPECT_EQ(lines[2 * 59 + 3].substr(0, 14), "|Tue 16-May-95");
  EXPECT_EQ(lines[2 * 59 + 9].substr(0, 30), "|10:00a Tuesday meeting       ");
}

TEST(Weekly, CellRules) {
  ReportFixture f;
  f.Weekly(kDay, 1);
  DayNumber tue = Day(9, 5, 1995), thu = Day(11, 5, 1995), sat = Day(13, 5, 1995);
  // Eight entries are more than a weekday cell holds, and five are more than the shorter Saturday
  // cell holds.
  for (int i = 0; i < 8; ++i) f.build.Timed(tue, 8, i, "Call " + std::to_string(i + 1));
  for (int i = 0; i < 5; ++i) f.build.Timed(sat, 9, i, "Game " + std::to_string(i + 1));
  f.build.Timed(thu, 9, 0, "Averyveryverylongwordthatdoesnotfit at all")
      .Timed(thu, 10, 0, "-11:30 Review of the quarterly figures", FlagEndTime)
      .Timed(thu, 12, 0, "Lunch", FlagNotes);
  f.Finish();
  std::vector<std::string> lines = Lines(f.Write());
  auto right = [&lines](int row, int line) {
    return lines[static_cast<size_t>(5 + row * 9 + line - 1)].substr(40, 38);
  };
  EXPECT_EQ(right(0, 7), PadRight("  08:05a Call 6", 38));
  EXPECT_EQ(right(0, 8), PadRight(" 2 Appointments NOT Shown", 38));
  // Nine of the 38 columns go to the mark and the time, which leaves 29 for text. This word has no
  // blank to break at, so it is cut at exactly 29 characters.
  EXPECT_EQ(right(1, 2), "  09:00a Averyveryverylongwordthatdoes");
  // The leading "-11:30 " is left out. What remains is 31 characters long, so it is shortened at
  // the last blank that fits and "figures" is dropped as a whole.
  EXPECT_EQ(right(1, 3), PadRight("  10:00a Review of the quarterly", 38));
  EXPECT_EQ(right(1, 4), PadRight("N 12:00p Lunch", 38));
  // Saturday shows three of its five, with no count.
  EXPECT_EQ(right(2, 4), PadRight("  09:02a Game 3", 38));
  // Sunday's date line follows directly on Saturday's third entry, so there is no line on which a
  // count could stand.
  EXPECT_EQ(right(2, 5), PadRight("Sun 05/14", 38));
}

TEST(Weekly, EndTimeShownWhenAsked) {
  ReportFixture f;
  f.Weekly(kDay, 1);
  f.settings.printEndTime = true;
  f.settings.timeFormat = 0;
  f.build.Timed(Day(8, 5, 1995), 13, 30, "13:30-14:00 Review", FlagEndTime);
  f.Finish();
  EXPECT_EQ(Lines(f.Write())[6].substr(0, 39), PadRight("|  13:30  13:30-14:00 Review", 39));
}

TEST(Monthly, CellRules) {
  ReportFixture f;
  f.Monthly(Day(1, 5, 1995), Day(31, 5, 1995));
  DayNumber tue = Day(2, 5, 1995), wed = Day(3, 5, 1995);
  // Four entries just fill a monthly cell; the five of the next day are one too many.
  for (int i = 0; i < 4; ++i) f.build.Timed(tue, 9, i, "Call " + std::to_string(i + 1));
  for (int i = 0; i < 5; ++i) f.build.Timed(wed, 9, i, "Visit " + std::to_string(i + 1));
  f.build.Timed(Day(4, 5, 1995), 9, 0, "-10:00 Review of the budget", FlagEndTime)
      .DayText(Day(4, 5, 1995), "Ascension Day")
      .Task(Day(5, 5, 1995), "A task", "t");
  f.Finish();
  std::vector<std::string> lines = Lines(f.Write());
  auto cell = [&lines](int line, int column) {
    return lines[static_cast<size_t>(7 + line - 1)].substr(static_cast<size_t>(1 + 11 * column),
                                                           10);
  };
  EXPECT_EQ(cell(5, 2), "Call 4    ");
  EXPECT_EQ(cell(4, 3), "Visit 3   ");
  // When entries do not fit, the last line goes to the count. Three visits are shown, so the count
  // is 2 even though the cell has room for four entries.
  EXPECT_EQ(cell(5, 3), " 2 More   ");
  // The day's own text shares the line with the date and is cut to the ten characters of the cell.
  EXPECT_EQ(cell(1, 4), " 4 Ascensi");
  // The time range is left out before the cut; otherwise it would take up most of the cell.
  EXPECT_EQ(cell(2, 4), "Review of ");
  EXPECT_EQ(cell(2, 5), "          ");  // tasks only in the box
}

}  // namespace
}  // namespace solmek::testing

namespace solmek::testing {
namespace {

// Finish is not called here, so the layouts have to stop at the end of the table by themselves.
TEST(Pass, TableWithoutTheEndOfDataEntryStillEndsEveryWalk) {
  for (ReportKind kind : {ReportKind::kDaily, ReportKind::kWeekly, ReportKind::kMonthly}) {
    ReportFixture f;
    f.Daily(Day(1, 5, 1995), Day(31, 5, 1995));
    // Only the kind changes, so all three layouts run over the same dates.
    f.settings.reportKind = kind;
    std::string report = f.Write();
    EXPECT_EQ(f.result, PassResult::kDone);
    size_t pages = std::count(report.begin(), report.end(), '\f');
    // Pages are counted by their form feeds. May 1995 has 31 days and starts on a Monday, so its
    // weeks end on 7, 14, 21 and 28 May and 4 June, which makes five weekly pages.
    EXPECT_EQ(pages, kind == ReportKind::kDaily ? 31u : kind == ReportKind::kWeekly ? 5u : 1u);
  }
}

}  // namespace
}  // namespace solmek::testing

namespace solmek::testing {
namespace {

// Random tables and settings through every layout: the pass always ends, and no line is wider
// than the page.
TEST(Pass, RandomTablesKeepEveryLineWithinThePage) {
  // The seed is fixed, so every run builds the same tables and the round number in a failure
  // message is enough to find the case again.
  uint32_t state = 12345;
  auto next = [&state](uint32_t range) {
    state = state * 1103515245u + 12345u;
    // The low bits of such a generator repeat in short cycles, so they are shifted out before the
    // remainder is taken. The range must not be zero.
    return (state >> 8) % range;
  };
  for (int round = 0; round < 200; ++round) {
    ReportFixture f;
    DayNumber begin = AddDays(Day(1, 1, 1995), static_cast<int>(next(400)));
    DayNumber end = AddDays(begin, static_cast<int>(next(70)));
    switch (next(3)) {
      case 0:
        f.Daily(begin, end);
        break;
      case 1:
        f.Weekly(begin, 1 + static_cast<int>(next(5)));
        break;
      default: {
        CivilDate c = DateOf(begin);
        // The end falls 27 to 86 days after the first of the month, so a range can stop within its
        // first month or run on into later ones.
        f.Monthly(Day(1, c.month, c.year), AddDays(Day(1, c.month, c.year), 27 + next(60)));
      }
    }
    RunSettings& d = f.settings;
    // Page lengths from 0 to 89 include some too short for a page's own content.
    d.pageLength = static_cast<int16_t>(next(90));
    d.timeFormat = static_cast<uint8_t>(next(2));
    d.tasksFirst = next(2) != 0;
    d.printEndTime = next(2) != 0;
    d.dailyStartTime = static_cast<int32_t>(next(48) * 1800);
    d.useLineDraw = next(2) == 0;
    // Limits run from -2 to 9, so zero and negative values are tried as well.
    f.settings.noteLimit = static_cast<int16_t>(static_cast<int>(next(12)) - 2);
    if (next(4) == 0) f.ToScreen(next(2) == 0);
    if (next(4) == 0) f.ToPrinter();
    int entries = static_cast<int>(next(120));
    for (int i = 0; i < entries; ++i) {
      // Days run from 10 before the begin date to 69 after it, so some entries fall before the
      // report and others may fall after its end. The begin date is read from the settings because
      // the monthly case moves it to the first of the month.
      DayNumber day = AddDays(f.settings.beginDate, static_cast<int>(next(80)) - 10);
      // Up to 69 copies of one letter: this gives empty texts as well as words wider than a weekly
      // cell, which have to be cut rather than wrapped.
      std::string text(next(70), static_cast<char>('a' + next(26)));
      if (next(3) == 0)
        text[next(static_cast<uint32_t>(text.size()) + 1) % (text.size() + 1)] = ' ';
      switch (next(4)) {
        case 0:
          f.build.DayText(day, text, static_cast<uint16_t>(next(2) ? FlagHoliday : 0));
          break;
        case 1:
          // Hour 0 is an ordinary time at the start of the day, while 25 lies past its end, so
          // tasks can land on either side of the appointments.
          f.build.Task(day, text.substr(0, 50), "s", 'A', next(2) ? 0 : 25);
          break;
        default:
          f.build.Timed(day, static_cast<int>(next(24)), static_cast<int>(next(60)), text,
                        static_cast<uint16_t>(next(32) & (FlagAlarm | FlagRepeat | FlagEndTime)));
      }
      if (next(3) == 0) {
        std::vector<uint8_t> block(next(12));
        // About a third of the bytes are carriage returns, so line ends come in runs and at the
        // edges of the note.
        for (uint8_t& b : block) b = static_cast<uint8_t>(next(3) == 0 ? 13 : 'x');
        if (block.size() >= 2) {
          // The first byte can be as high as 19 while the block has at most 11 bytes, so it may
          // well be larger than the block. Blocks of fewer than two bytes go in as they are.
          block[0] = static_cast<uint8_t>(next(20));
          block[1] = 0;
        }
        f.build.RawNote(block);
      }
    }
    f.Finish();
    std::string report = f.Write();
    for (const std::string& line : Lines(report)) {
      std::string l = line;
      // A form feed has no line end of its own, so it sits in front of the next page's first line
      // and must not count towards its width.
      if (!l.empty() && l[0] == '\f') l.erase(0, 1);
      // A monthly printer line holds an overprinted line and its rule.
      for (size_t at = l.find('\r'); at != std::string::npos; at = l.find('\r')) {
        // Each stretch before a carriage return is a printed line of its own and is measured
        // separately, then removed so that the loop moves on to the next.
        EXPECT_LE(at, 79u);
        l.erase(0, at + 1);
      }
      // The first line that is too wide ends the test, and the message gives its round and text.
      ASSERT_LE(l.size(), 79u) << "round " << round << ": " << l;
    }
  }
}

}  // namespace
}  // namespace solmek::testing
