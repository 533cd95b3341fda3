// The report program run on iCalendar files: recognised by their content, read without a
// warning, and a broken one reported with the parser's reason and one key wait.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include "tests/support/program_runner.h"

namespace solmek::testing {
namespace {

// Each test writes calendar text into a fresh temporary directory, or points at a calendar file
// kept elsewhere, and runs the report program there with its options. It then checks the exit
// code, which is 0 even for a broken calendar, the messages on stderr, and in the page tests the
// report file named by /F. Tests of clock times run the same calendar under a Berlin and a New
// York TZ, so that a time taken in the wrong zone shows in at least one. Expected weekly pages are
// put together from WeekCells and WeekCellsRule, line by line in page order.
const std::string kSolmek = SOLMEK_BINARY;
// Ends in its newline because the warning tests append the next message directly and search for
// the joined text.
const std::string kReading = "SOLMEK 1.04 : CALendar Appointments being read ....\n";
// Has no newline at its end. Its count in stderr stands for the number of times the program
// stopped for a key.
const std::string kKeyWait = "Press any key to continue...";

// The search resumes one character after the start of a match, so overlapping matches count too:
// "aa" is found twice in "aaa". Needles must not be empty, since an empty one matches at every
// position.
size_t CountOccurrences(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// One event on Monday 14 December 2026 at 09:00 UTC, repeated weekly without an end. Other tests
// cut or extend this text at its first BEGIN:VEVENT or END:VEVENT, so a second event added in
// front would move those places.
const std::string kWeekly =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//solmek tests//EN\r\n"
    "BEGIN:VEVENT\r\nUID:w\r\nDTSTART:20261214T090000Z\r\nRRULE:FREQ=WEEKLY\r\n"
    "SUMMARY:Weekly\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

// No option names the file; the progress line on stderr shows that it was read. The three bytes in
// front are the UTF-8 byte order mark, which recognition has to pass over before BEGIN:VCALENDAR.
// They stay a literal of their own, because a hex escape followed directly by the letters BE would
// take them in as digits.
TEST(ICalendarRun, ReadByContentWhateverTheName) {
  TempDir dir;
  // Named as an appointment file, but an iCalendar file inside: no appointment-file warning.
  WriteFile(dir.File("PERSONAL.APP"), "\xEF\xBB\xBF" + kWeekly);
  ProgramRun r = RunProgram(kSolmek, {"/W", "2", "/B", "12/14/26", "/F", "week.rpt"},
                            {.workingDirectory = dir.Path()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find(kReading), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Warning"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(kKeyWait), std::string::npos) << r.err;
}

TEST(ICalendarRun, BrokenFileWarnsOnceAndGoesOn) {
  TempDir dir;
  // The cut falls just before END:VEVENT, after a complete SUMMARY line, so both the event and the
  // calendar are still open at the end of input. Two open components must still give a single
  // warning.
  std::string cut = kWeekly.substr(0, kWeekly.find("END:VEVENT"));
  WriteFile(dir.File("cut.ics"), cut);
  ProgramRun r = RunProgram(kSolmek, {"/C", "cut.ics", "/B", "12/14/26", "/F", "week.rpt"},
                            {.workingDirectory = dir.Path()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Joined into one string so that the search also proves the order: progress line, warning, key
  // wait, with nothing in between.
  const std::string warning =
      kReading +
      "  *** Warning: - Error Reading iCalendar File: cut.ics - Missing END tag for "
      "this component. Closing component at end of input.\n" +
      kKeyWait;
  EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
  // The search above would also accept a repeated warning; the count rules out a second stop.
  EXPECT_EQ(CountOccurrences(r.err, kKeyWait), 1u) << r.err;
  // The cut event had its RRULE before the break, so it must still be counted among the repeating
  // ones.
  EXPECT_EQ(r.err.find("No Repeating Appointments"), std::string::npos) << r.err;
}

TEST(ICalendarRun, ParserComplaintsStayOffTheScreen) {
  TempDir dir;
  std::string stray = kWeekly;
  // Puts an END:VEVENT inside the calendar while no event is open; the whole event follows it
  // unchanged.
  stray.insert(stray.find("BEGIN:VEVENT"), "END:VEVENT\r\n");
  WriteFile(dir.File("stray.ics"), stray);
  ProgramRun r = RunProgram(kSolmek, {"/C", "stray.ics", "/B", "12/14/26", "/F", "week.rpt"},
                            {.workingDirectory = dir.Path()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("  *** Warning: - Error Reading iCalendar File: stray.ics - Encountered "
                       "END before BEGIN\n"),
            std::string::npos)
      << r.err;
  // Diagnostics that the parser prints by itself would carry this name; its reason may appear only
  // inside the program's own warning.
  EXPECT_EQ(r.err.find("icalparser"), std::string::npos) << r.err;
  // The report goes to the file given by /F, so stdout has to stay empty.
  EXPECT_EQ(r.out, "");
}

TEST(ICalendarRun, ExampleCalendar) {
  TempDir dir;
  // The run starts in the temporary directory, so the example is given by its path from the source
  // tree. TZ is fixed to keep the result independent of the machine's zone.
  ProgramRun r = RunProgram(kSolmek,
                            {"/C", std::string(SOURCE_DIR) + "/examples/december.ics", "/W", "2",
                             "/B", "12/14/26", "/F", dir.File("december.rpt")},
                            {.workingDirectory = dir.Path(), .env = {{"TZ", "Europe/Berlin"}}});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("*** Warning: - Error Reading iCalendar"), std::string::npos) << r.err;
}

// What the daily pages show of an end in another zone, an RDATE period and a re-sent
// invitation, on a Berlin and a New York clock.
TEST(ICalendarRun, EndsPeriodsAndResentCopiesOnTheDailyPages) {
  // The first event starts at 10:00 London, which is 11:00 Berlin, and ends at 12:00 Berlin: one
  // hour, not the two that the bare clock times suggest. The period on the 15th lasts two hours
  // although its event lasts one. The two records with UID r have no RECURRENCE-ID, so the one
  // with SEQUENCE 1 replaces the other, and 17:00 UTC must not appear.
  const std::string ics =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//solmek tests//EN\r\n"
      "BEGIN:VEVENT\r\nUID:a\r\nDTSTART;TZID=Europe/London:20261214T100000\r\n"
      "DTEND;TZID=Europe/Berlin:20261214T120000\r\nSUMMARY:London to Berlin\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:p\r\nDTSTART:20261214T150000Z\r\nDTEND:20261214T160000Z\r\n"
      "RDATE;VALUE=PERIOD:20261215T130000Z/20261215T150000Z\r\nSUMMARY:Workshop\r\n"
      "END:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:r\r\nSEQUENCE:0\r\nDTSTART:20261215T170000Z\r\n"
      "SUMMARY:Review\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:r\r\nSEQUENCE:1\r\nDTSTART:20261215T160000Z\r\n"
      "DTEND:20261215T163000Z\r\nSUMMARY:Review\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n";
  // In page order, two entries for the 14th and then two for the 15th, which is why 02:00p may
  // follow 04:00p. New York is six hours behind Berlin on these days.
  const std::pair<const char*, std::vector<std::string>> zones[] = {
      {"Europe/Berlin",
       {"|11:00a 12:00p London to Berlin", "|04:00p 05:00p Workshop", "|02:00p 04:00p Workshop",
        "|05:00p 05:30p Review"}},
      {"America/New_York",
       {"|05:00a 06:00a London to Berlin", "|10:00a 11:00a Workshop", "|08:00a 10:00a Workshop",
        "|11:00a 11:30a Review"}},
  };
  for (const auto& [zone, expected] : zones) {
    TempDir dir;
    WriteFile(dir.File("cal.ics"), ics);
    ProgramRun r =
        RunProgram(kSolmek, {"/C", "cal.ics", "/D", "2", "/B", "12/14/26", "/F", "d.rpt"},
                   {.workingDirectory = dir.Path(), .env = {{"TZ", zone}}});
    // ASSERT and not EXPECT, because the report file read next may not exist after a failed run.
    // It leaves the whole test, so the other zone is not tried.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> slots;
    std::istringstream page(ReadFile(dir.File("d.rpt")));
    for (std::string line; std::getline(page, line);) {
      for (const char* name : {"London to Berlin", "Workshop", "Review"}) {
        size_t at = line.find(name);
        // Keeps the line up to the end of the name, which drops the padding, the to-do column and
        // the carriage return that getline leaves.
        if (at != std::string::npos) slots.push_back(line.substr(0, at + std::strlen(name)));
      }
    }
    // Comparing the whole list also catches surplus entries, such as the replaced review at 06:00p
    // Berlin.
    EXPECT_EQ(slots, expected) << zone;
  }
}

// A line of a weekly page's two day cells side by side, each 38 columns, and the rule between
// two rows of cells; built by appending (g++ 12's false -Wrestrict on a literal plus a string
// at -O3).
std::string WeekCells(std::string left, std::string right) {
  // The cells are taken by value because resize changes them; it pads short text and would cut
  // text beyond 38 characters. With three bars the line is 1 + 38 + 1 + 38 + 1 = 79 columns.
  left.resize(38, ' ');
  right.resize(38, ' ');
  std::string line = "|";
  line += left;
  line += '|';
  line += right;
  line += "|\r\n";
  return line;
}

// The plus sign stands in column 40, in line with the bar between the cells.
std::string WeekCellsRule() {
  std::string rule = "|";
  rule += std::string(38, '-');
  rule += '+';
  rule += std::string(38, '-');
  rule += "|\r\n";
  return rule;
}

// Week 1 of 2004 begins on Monday 29 December 2003: a yearly rule of its Monday and Thursday
// from Thursday 2 January 2003 (10:00 Berlin, 04:00 New York) falls on 29 December and 1
// January, nowhere else in the week, on the weekly page of the disk file.
TEST(ICalendarRun, WeekOneAcrossNewYearOnTheWeeklyPage) {
  // Week 1 is the first week with at least four days in the new year. 29 December 2003 to 4
  // January 2004 has exactly four, so its Monday belongs to the rule's year 2004 though its date
  // is in 2003.
  const std::string ics =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//solmek tests//EN\r\n"
      "BEGIN:VEVENT\r\nUID:w1\r\nDTSTART;TZID=Europe/Berlin:20030102T100000\r\n"
      "RRULE:FREQ=YEARLY;BYWEEKNO=1;BYDAY=MO,TH\r\nSUMMARY:Week one\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n";
  const std::string rule = WeekCellsRule();
  for (const auto& [zone, entry] :
       {std::pair<const char*, const char*>{"Europe/Berlin", "  10:00a Week one"},
        {"America/New_York", "  04:00a Week one"}}) {
    // The text inside the bars takes 17 columns, so 60 blanks fill the 77 between them.
    std::string expected = "|Week of: 12/29/03";
    expected += std::string(60, ' ');
    expected += "|\r\n|";
    expected += std::string(77, '-');
    expected += "|\r\n";
    expected += WeekCells("Mon 12/29", "Tue 12/30");
    expected += WeekCells(entry, "");
    // A row of cells is eight lines high: the day line, one entry line and these six.
    for (int i = 0; i < 6; ++i) expected += WeekCells("", "");
    expected += rule;
    expected += WeekCells("Wed 12/31", "Thu 01/01");
    expected += WeekCells("", entry);
    for (int i = 0; i < 6; ++i) expected += WeekCells("", "");
    expected += rule;
    // Friday runs down all eight lines on the left, while Saturday and Sunday share the right side
    // with four lines each.
    expected += WeekCells("Fri 01/02", "Sat 01/03");
    for (int i = 0; i < 3; ++i) expected += WeekCells("", "");
    expected += WeekCells("", "Sun 01/04");
    for (int i = 0; i < 3; ++i) expected += WeekCells("", "");
    expected += ' ';
    expected += std::string(77, '-');
    expected += " \r\n";
    TempDir dir;
    WriteFile(dir.File("cal.ics"), ics);
    ProgramRun r = RunProgram(kSolmek, {"/C", "cal.ics", "/W", "/B", "12/29/03", "/F", "w.rpt"},
                              {.workingDirectory = dir.Path(), .env = {{"TZ", zone}}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("Warning"), std::string::npos) << r.err;
    std::string page = ReadFile(dir.File("w.rpt"));
    // No fake time is set here, so the comparison begins at the week line, below the heading with
    // its "As Of" clock. It ends with the grid, before the notes.
    size_t at = page.find("|Week of: ");
    // Must stop the test here: substr throws when its start is npos.
    ASSERT_NE(at, std::string::npos) << page;
    EXPECT_EQ(page.substr(at, expected.size()), expected) << zone;
  }
}

// A re-sent override on the daily page: the instance of Tuesday 15 December, moved by
// SEQUENCE 1 to 12:00 and by SEQUENCE 2 to 14:00 Berlin, is shown once, at 14:00 (08:00 in New
// York). The page is compared byte for byte.
TEST(ICalendarRun, ResentOverrideOnTheDailyPage) {
  // The series has 14, 15 and 16 December at 09:00. Both overrides name the same RECURRENCE-ID, so
  // they compete for one instance. The page of the 15th must therefore show neither the original
  // 09:00 nor the 12:00 of SEQUENCE 1.
  const std::string ics =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//solmek tests//EN\r\n"
      "BEGIN:VEVENT\r\nUID:s\r\nDTSTART;TZID=Europe/Berlin:20261214T090000\r\n"
      "DTEND;TZID=Europe/Berlin:20261214T093000\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
      "SUMMARY:Standup\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:s\r\nSEQUENCE:1\r\n"
      "RECURRENCE-ID;TZID=Europe/Berlin:20261215T090000\r\n"
      "DTSTART;TZID=Europe/Berlin:20261215T120000\r\n"
      "DTEND;TZID=Europe/Berlin:20261215T123000\r\nSUMMARY:Standup\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:s\r\nSEQUENCE:2\r\n"
      "RECURRENCE-ID;TZID=Europe/Berlin:20261215T090000\r\n"
      "DTSTART;TZID=Europe/Berlin:20261215T140000\r\n"
      "DTEND;TZID=Europe/Berlin:20261215T143000\r\nSUMMARY:Standup\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n";
  // The day's half hours from 08:00a to 07:30p; the to-do column beside them.
  auto page = [](const std::string& slot, const std::string& entry) {
    std::string text =
        " ==========0===========================0==========================0=========== \r\n"
        "|SOLMEK 1.04 : SK+ Formatted SOLMEK                                           |\r\n"
        "|Calendar: cal.ics                                     As Of: 12/14/26 08:30am|\r\n"
        "|Tue 15-Dec-26                                                                |\r\n"
        "|_____________________________________________________________________________|\r\n";
    for (int half = 0; half < 24; ++half) {
      // Half hour 0 gives 08:00a, 8 gives 12:00p, 10 gives 01:00p and 23 gives 07:30p. Noon keeps
      // its 12 because only hours above 12 are reduced.
      int hour = 8 + half / 2;
      char time[8];
      std::snprintf(time, sizeof time, "%02d:%02d%c", hour > 12 ? hour - 12 : hour, half % 2 * 30,
                    hour < 12 ? 'a' : 'p');
      std::string line = "|";
      line += time;
      line += ' ';
      // Compares the characters, since slot is a std::string. The entry replaces 39 underscores
      // and must be just as wide, or the line would miss its 79 columns; it begins with the end
      // time because the start is the slot itself.
      line += time == slot ? entry : std::string(39, '_');
      // The first line carries the to-do title, so the New York entry at 08:00a stands beside it
      // and the Berlin one beside a blank rule.
      line += half == 0 ? " |            To Do's          |" : " | ___________________________ |";
      text += line;
      text += "\r\n";
    }
    text +=
        "|_____________________________________________________________________________|\r\n"
        "\r\n\r\n"
        " ========================= N O T E S   &   T A S K S ========================= \r\n";
    for (int i = 0; i < 25; ++i) {
      text += '|';
      text += std::string(77, ' ');
      text += "|\r\n";
    }
    // The form feed closes the page after 59 lines, the same height as the weekly page further
    // down.
    text += "|_____________________________________________________________________________|\r\n\f";
    return text;
  };
  const std::pair<const char*, std::string> zones[] = {
      {"Europe/Berlin", page("02:00p", "02:30p Standup                       R ")},
      {"America/New_York", page("08:00a", "08:30a Standup                       R ")},
  };
  for (const auto& [zone, expected] : zones) {
    TempDir dir;
    WriteFile(dir.File("cal.ics"), ics);
    // The fake time fixes the "As Of" line, which reads 08:30am in both zones; with the real clock
    // a byte comparison could not hold.
    ProgramRun r = RunProgram(
        kSolmek, {"/C", "cal.ics", "/D", "1", "/B", "12/15/26", "/F", "d.rpt"},
        {.workingDirectory = dir.Path(), .fakeTime = "2026-12-14 08:30:00", .env = {{"TZ", zone}}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string actual = ReadFile(dir.File("d.rpt"));
    EXPECT_EQ(actual, expected) << zone << "\n" << ShortDiff(expected, actual);
  }
}

// A calendar export pasted into another and periods as exporters write them, on the weekly
// page in the report file: the inner calendar's events (on its own zone's clock) beside the
// outer one's, a period of dates as banners up to the day before its end date, a period of
// a time at its own start; a period of a date and a time left out with the parse warning.
TEST(ICalendarRun, NestedCalendarAndPeriodsOnTheWeeklyPage) {
  // Office is defined only by the inner calendar's VTIMEZONE, at a fixed +0500, so 14:00 there is
  // 09:00 UTC, the same clock time as the review a day earlier. The last event follows the inner
  // END:VCALENDAR and still belongs to the outer calendar. Its valid and its mixed period stand in
  // separate RDATE properties, because the parser removes a bad property whole.
  const std::string ics =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//solmek tests//EN\r\n"
      "BEGIN:VEVENT\r\nUID:review\r\nDTSTART:20261214T090000Z\r\nSUMMARY:Review\r\n"
      "END:VEVENT\r\n"
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//pasted export//EN\r\n"
      "BEGIN:VTIMEZONE\r\nTZID:Office\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
      "TZOFFSETFROM:+0500\r\nTZOFFSETTO:+0500\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
      "BEGIN:VEVENT\r\nUID:call\r\nDTSTART;TZID=Office:20261215T140000\r\n"
      "SUMMARY:Inner call\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:fair\r\nDTSTART;VALUE=DATE:20261216\r\n"
      "RDATE;VALUE=PERIOD:20261218/20261220\r\nSUMMARY:Fair\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n"
      "BEGIN:VEVENT\r\nUID:wrap\r\nDTSTART:20261217T150000Z\r\n"
      "RDATE;VALUE=PERIOD:20261219T180000Z/PT90M\r\n"
      "RDATE;VALUE=PERIOD:20261220/20261220T100000\r\nSUMMARY:Wrap-up\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n";
  // An entry of a day cell.
  auto entry = [](const char* time, const char* text) {
    // A weekly entry shows its start without an end, so the 90 minutes of the second wrap-up leave
    // no trace on the page.
    std::string shown = "  ";
    shown += time;
    shown += ' ';
    shown += text;
    return shown;
  };
  const std::string rule = WeekCellsRule();
  // The page lambda below takes rule, blank and bottom by reference, so they have to be complete
  // before it is called.
  std::string blank = "|";
  blank += std::string(77, ' ');
  blank += "|\r\n";
  std::string bottom = " ";
  bottom += std::string(77, '-');
  bottom += " \r\n";
  // Review at 09:00 UTC, the inner call at 14:00 five hours east of UTC, the wrap-up at 15:00
  // and 18:00 UTC.
  auto page = [&](const char* review, const char* call, const char* wrap, const char* wrap2) {
    std::string text =
        " ==========0===========================0==========================0=========== \r\n"
        "|SOLMEK 1.04 : SK+ Formatted SOLMEK                                           |\r\n"
        "|Calendar: cal.ics                                     As Of: 12/14/26 08:30am|\r\n"
        "|Week of: 12/14/26                                                            |\r\n"
        "|-----------------------------------------------------------------------------|\r\n";
    text += WeekCells("Mon 12/14", "Tue 12/15");
    text += WeekCells(entry(review, "Review"), entry(call, "Inner call"));
    for (int i = 0; i < 6; ++i) text += WeekCells("", "");
    text += rule;
    // An all-day entry stands on the day line itself and uses up no entry line.
    text += WeekCells("Wed 12/16 Fair", "Thu 12/17");
    text += WeekCells("", entry(wrap, "Wrap-up"));
    for (int i = 0; i < 6; ++i) text += WeekCells("", "");
    text += rule;
    text += WeekCells("Fri 12/18 Fair", "Sat 12/19 Fair");
    // The wrap-up takes one of Saturday's three lines, so two blank ones follow where the left-out
    // entry of an empty Saturday would need three.
    text += WeekCells("", entry(wrap2, "Wrap-up"));
    text += WeekCells("", "");
    text += WeekCells("", "");
    // Sunday stays bare for two reasons: the 20th is the excluded end of the fair's period, and
    // the mixed period that starts on it is dropped.
    text += WeekCells("", "Sun 12/20");
    for (int i = 0; i < 3; ++i) text += WeekCells("", "");
    text += bottom;
    text += "\r\n\r\n";
    text += " ========================= N O T E S   &   T A S K S ========================= \r\n";
    for (int i = 0; i < 23; ++i) text += blank;
    text += bottom;
    text += '\f';
    return text;
  };
  // Berlin is one hour ahead of UTC and New York five behind: 09:00 becomes 10:00a and 04:00a,
  // 15:00 becomes 04:00p and 10:00a, 18:00 becomes 07:00p and 01:00p.
  const std::pair<const char*, std::string> zones[] = {
      {"Europe/Berlin", page("10:00a", "10:00a", "04:00p", "07:00p")},
      {"America/New_York", page("04:00a", "04:00a", "10:00a", "01:00p")},
  };
  const std::string warning =
      kReading +
      "  *** Warning: - Error Reading iCalendar File: cal.ics - Can't parse as PERIOD value in "
      "RDATE property. Removing entire property: 20261220/20261220T100000\n" +
      kKeyWait;
  for (const auto& [zone, expected] : zones) {
    TempDir dir;
    WriteFile(dir.File("cal.ics"), ics);
    ProgramRun r = RunProgram(
        kSolmek, {"/C", "cal.ics", "/W", "1", "/B", "12/14/26", "/F", "w.rpt"},
        {.workingDirectory = dir.Path(), .fakeTime = "2026-12-14 08:30:00", .env = {{"TZ", zone}}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string actual = ReadFile(dir.File("w.rpt"));
    EXPECT_EQ(actual, expected) << zone << "\n" << ShortDiff(expected, actual);
    EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
    EXPECT_EQ(CountOccurrences(r.err, kKeyWait), 1u) << r.err;
  }
}

// Exports of real calendar programs: a monthly report of each, of a month that holds some of
// its events, without a warning.
TEST(ICalendarRun, ExportsOfCalendarPrograms) {
  const std::filesystem::path exports = SHARED_ICS_DIR;
  // The exports lie outside the temporary directory and may be absent; the test then counts as
  // skipped, not failed.
  if (!std::filesystem::is_directory(exports)) {
    GTEST_SKIP() << "no exports of calendar programs at " << exports;
  }
  // Each date is the first of the month to report.
  const std::pair<const char*, const char*> months[] = {
      {"alarm_thunderbird_future.ics", "10/01/24"},
      {"each_week_but_one_deleted.ics", "03/01/19"},
      {"events_and_todos.ics", "01/01/25"},
      {"fablab_cottbus.ics", "10/01/18"},
      {"issue_18_cancel_status.ics", "01/01/20"},
      {"issue_223_thunderbird.ics", "04/01/25"},
      {"issue_48_daylight_aware_repeats.ics", "10/01/20"},
      {"issue_48_dst.ics", "11/01/20"},
      {"issue_62_moved_event_2.ics", "08/01/23"},
      {"several_events_at_the_same_time.ics", "03/01/19"},
      {"simple_todo.ics", "05/01/92"},
  };
  for (const auto& [name, begin] : months) {
    TempDir dir;
    std::string file = (exports / name).string();
    ProgramRun r =
        RunProgram(kSolmek, {"/C", file, "/M", "1", "/B", begin, "/F", dir.File("month.rpt")},
                   {.workingDirectory = dir.Path()});
    // EXPECT is enough, as nothing reads the report afterwards. A bad export is named in the
    // message and the others still run.
    EXPECT_EQ(r.exitCode, 0) << name << "\n" << r.err;
    EXPECT_EQ(r.err.find("Warning"), std::string::npos) << name << "\n" << r.err;
    EXPECT_NE(r.err.find(kReading), std::string::npos) << name << "\n" << r.err;
  }
}

}  // namespace
}  // namespace solmek::testing
