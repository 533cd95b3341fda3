// Screen reports on a real terminal: where each pause falls, what stays in view, the keys at
// the pauses, the colours, the printed copy after Alt-P, /V, and a report into a pipe.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "platform/cp437.h"
#include "tests/support/calendar_builder.h"
#include "tests/support/cups_server.h"
#include "tests/support/patched_program.h"
#include "tests/support/program_runner.h"
#include "tests/support/pty_session.h"
#include "tests/support/task_builder.h"
#include "tests/support/tmux_session.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;
const std::string kNow = "1995-05-14 08:30:00";
const std::string kAnyKey = "Press any key to continue...";
const std::string kPagePromptText = "Press <ESC> Exit; <Alt-P> Print Rpt; <other> Continue...";
// Centred in 79 columns: 11 blanks before (tmux drops the blanks after).
const std::string kPagePromptRow = std::string(11, ' ') + kPagePromptText;
const std::string kCopyText = "Copy of report will also be printed ... Press any Key to Continue.";
const std::string kCopyRow = std::string(6, ' ') + kCopyText;
// Offsets in the defaults block, from its ID string's length byte.
constexpr size_t kStandardForeAt = 257;
constexpr size_t kStandardBackAt = 259;
constexpr size_t kMessageForeAt = 260;
constexpr size_t kMessageBackAt = 261;
constexpr size_t kPrinterSetupAt = 264;
constexpr size_t kPrinterTerminationAt = 294;

std::string Times(const std::string& glyph, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += glyph;
  return out;
}

/// Characters, not bytes, of a UTF-8 text.
size_t Length(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

/// The daily page of a day without entries, in line-drawing glyphs, as the screen shows it:
/// the five header lines, 24 empty half-hour slots from 8:00am and the bottom border (no
/// notes box on the screen). The calendar name is at most 41 characters.
std::vector<std::string> EmptyDailyPage(const std::string& calendar) {
  std::vector<std::string> page;
  std::string top = "╒";
  for (int column = 2; column <= 78; ++column)
    top += (column == 12 || column == 40 || column == 67) ? "0" : "═";
  page.push_back(top + "╕");
  std::string title = "SOLMEK 1.04 : SK+ Formatted SOLMEK";
  page.push_back("│" + title + std::string(77 - title.size(), ' ') + "│");
  std::string calendarText = "│Calendar: " + calendar;
  page.push_back(calendarText + std::string(52 - Length(calendarText), ' ') +
                 "   As Of: 05/14/95 08:30am│");
  page.push_back("│Sun 14-May-95 " + std::string(61, ' ') + "  │");
  page.push_back("├" + Times("─", 77) + "┤");
  for (int slot = 0; slot < 24; ++slot) {
    int minutes = 8 * 60 + slot * 30;
    int hour = minutes / 60 % 12 == 0 ? 12 : minutes / 60 % 12;
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d%c ", hour, minutes % 60,
                  minutes < 12 * 60 ? 'a' : 'p');
    std::string todo = "            To Do's          ";
    if (slot > 0) todo = " " + Times("─", 27).append(" ");
    page.push_back("│" + std::string(time) + Times("─", 39) + " │" + todo + "│");
  }
  page.push_back("└" + Times("─", 77) + "┘");
  return page;
}

/// The first page of a disk-file report in glyphs, up to its bottom border.
std::vector<std::string> FirstFilePage(const std::string& report) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < report.size();) {
    size_t end = report.find("\r\n", at);
    if (end == std::string::npos) end = report.size();
    lines.push_back(Cp437ToUtf8(report.substr(at, end - at)));
    at = end + 2;
    if (lines.back().rfind("└", 0) == 0) break;
  }
  return lines;
}

/// Rows first..first+count-1 of the screen show lines from..from+count-1 of `page`.
void ExpectRows(const std::vector<std::string>& screen, int first,
                const std::vector<std::string>& page, size_t from, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    size_t row = first + i;
    ASSERT_LE(row, screen.size());
    ASSERT_LT(from + i, page.size());
    EXPECT_EQ(screen[row - 1], TrimRight(page[from + i])) << "row " << row;
  }
}

void ExpectEmptyRows(const std::vector<std::string>& screen, int first, int last) {
  for (int row = first; row <= last; ++row) EXPECT_EQ(screen[row - 1], "") << "row " << row;
}

// The terminal modes of the pane after a run: cooked and echoing, the shell's screen.
void ExpectShellModes(TmuxSession& s) {
  std::string modes = RunProgram("/bin/sh", {"-c", "stty -a -F " + s.Format("#{pane_tty}")}).out;
  EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
  EXPECT_EQ(s.Format("#{alternate_on}"), "0");
  EXPECT_EQ(s.Format("#{cursor_flag}"), "1");
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/// The numbers of every SGR sequence in `text` ("\x1b[97m\x1b[44m" gives 97 and 44).
std::set<int> ColourCodes(const std::string& text) {
  std::set<int> codes;
  for (size_t at = text.find("\x1b["); at != std::string::npos; at = text.find("\x1b[", at + 1)) {
    size_t end = text.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || text[end] != 'm') continue;
    std::istringstream in(text.substr(at + 2, end - at - 2));
    for (std::string n; std::getline(in, n, ';');) codes.insert(n.empty() ? 0 : std::stoi(n));
  }
  return codes;
}

/// The row of the last cursor address (CSI row;column H) in terminal output; 0 when none.
int LastCursorRow(const std::string& output) {
  for (size_t at = output.rfind("\x1b["); at != std::string::npos && at > 0;
       at = output.rfind("\x1b[", at - 1)) {
    size_t semicolon = output.find_first_not_of("0123456789", at + 2);
    if (semicolon == std::string::npos || output[semicolon] != ';') continue;
    size_t end = output.find_first_not_of("0123456789", semicolon + 1);
    if (end != std::string::npos && output[end] == 'H' && semicolon > at + 2) {
      return std::stoi(output.substr(at + 2, semicolon - at - 2));
    }
  }
  return 0;
}

// After the run the shell's screen holds what it held, the run's console lines below it,
// and nothing of the pages.
void ExpectConsoleLinesStayAndPagesGo(TmuxSession& s) {
  const std::vector<std::string> expected = {
      "BEFORE",
      "SOLMEK 1.04 : SK+ Formatted SOLMEK",
      "SOLMEK 1.04 : CALendar Appointments being read ....",
      "SOLMEK 1.04 : CALendar Repeats being processed ....",
      "SOLMEK 1.04 : CALendar Appointments being sorted ....",
  };
  std::vector<std::string> screen = s.Screen();
  ASSERT_GE(screen.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(screen[i], expected[i]) << "row " << i;
  for (const std::string& row : screen) EXPECT_EQ(row.find("│"), std::string::npos) << row;
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { CalendarBuilder().WriteTo(dir_.File("PERSONAL.APP")); }

  TmuxSession::Options Window(int rows = 25) {
    return {.rows = rows, .workingDirectory = dir_.Path(), .fakeTime = kNow};
  }

  /// The same report to a disk file, in line-drawing characters.
  std::string FileReport(std::vector<std::string> args) {
    args.insert(args.end(), {"/G", "/F", "file.rpt"});
    ProgramRun r = RunProgram(kSolmek, args, {.workingDirectory = dir_.Path(), .fakeTime = kNow});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadFile(dir_.File("file.rpt"));
  }

  TempDir dir_;
};

// A daily page has 30 lines, more than 25 rows hold. The first pause comes when the line
// counter, 5 after the header, reaches 24: slots 1 to 19 on rows 6 to 24, the prompt on row
// 25. The next screenful starts at the top of the cleared body window.
TEST_F(ScreenTest, DailyPageLongerThanAScreenfulPausesBeforeAnyLineScrollsAway) {
  const std::vector<std::string> page = EmptyDailyPage("PERSONAL.APP");
  TmuxSession s({kSolmek, "/D", "1", "/B", "05/14/95"}, Window());
  ASSERT_TRUE(s.WaitForText(kAnyKey));
  std::vector<std::string> screen = s.Screen();
  ASSERT_EQ(screen.size(), 25u);
  ExpectRows(screen, 1, page, 0, 24);
  EXPECT_EQ(screen[24], kAnyKey);
  EXPECT_FALSE(s.WaitForExit(200).has_value());

  s.SendKeys({"x"});
  ASSERT_TRUE(s.WaitForText(kPagePromptText));
  screen = s.Screen();
  ExpectRows(screen, 1, page, 0, 5);
  ExpectRows(screen, 6, page, 24, 6);  // slots 20 to 24 and the bottom border
  ExpectEmptyRows(screen, 12, 24);
  EXPECT_EQ(screen[24], kPagePromptRow);
  EXPECT_FALSE(s.WaitForExit(200).has_value());
  s.SendKeys({"x"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

// On 50 rows the whole day fits: no mid-page pause, the page prompt on the last row.
TEST_F(ScreenTest, TallTerminalShowsTheWholeDayWithoutAMidPagePause) {
  const std::vector<std::string> page = EmptyDailyPage("PERSONAL.APP");
  TmuxSession s({kSolmek, "/D", "1", "/B", "05/14/95"}, Window(50));
  ASSERT_TRUE(s.WaitForText(kPagePromptText));
  std::vector<std::string> screen = s.Screen();
  ASSERT_EQ(screen.size(), 50u);
  ExpectRows(screen, 1, page, 0, page.size());
  ExpectEmptyRows(screen, 31, 49);
  EXPECT_EQ(screen[49], kPagePromptRow);
  s.SendKeys({"x"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

// Weekly and monthly pages: each screenful fills the body window exactly. The monthly page
// keeps its weekday header and rule in view, so its body window starts on row 8.
TEST_F(ScreenTest, WeeklyAndMonthlyScreenfulsFillTheBodyWindow) {
  struct Case {
    std::vector<std::string> args;
    size_t headerRows;
    size_t firstBodyLines;   // page lines on the body rows before the mid-page pause
    size_t secondBodyLines;  // page lines after it, the bottom border the last
  };
  const Case cases[] = {
      {{"/W", "1", "/B", "05/08/95"}, 5, 19, 8},
      {{"/M", "1", "/B", "05/01/95"}, 7, 17, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::vector<std::string> page = FirstFilePage(FileReport(c.args));
    ASSERT_EQ(page.size(), c.headerRows + c.firstBodyLines + c.secondBodyLines);
    std::vector<std::string> argv = {kSolmek};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    TmuxSession s(argv, Window());
    ASSERT_TRUE(s.WaitForText(kAnyKey));
    std::vector<std::string> screen = s.Screen();
    ExpectRows(screen, 1, page, 0, c.headerRows + c.firstBodyLines);
    EXPECT_EQ(screen[24], kAnyKey);

    s.SendKeys({"x"});
    ASSERT_TRUE(s.WaitForText(kPagePromptText));
    screen = s.Screen();
    ExpectRows(screen, 1, page, 0, c.headerRows);
    ExpectRows(screen, c.headerRows + 1, page, c.headerRows + c.firstBodyLines, c.secondBodyLines);
    ExpectEmptyRows(screen, c.headerRows + c.secondBodyLines + 1, 24);
    EXPECT_EQ(screen[24], kPagePromptRow);
    s.SendKeys({"x"});
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

// Esc at the first end-of-page pause ends the run at once: exit code 1, no further page, and
// the shell's screen and modes back, with the run's console lines on it.
TEST_F(ScreenTest, EscAtTheFirstEndOfPagePauseEndsTheRun) {
  TmuxSession s({"/bin/sh", "-c", "echo BEFORE; exec " + kSolmek + " /D 3 /B 05/14/95"}, Window());
  ASSERT_TRUE(s.WaitForText(kAnyKey));
  // At a mid-page pause Esc is a key like any other.
  s.SendKeys({"Escape"});
  ASSERT_TRUE(s.WaitForText(kPagePromptText));
  s.SendKeys({"Escape"});
  EXPECT_EQ(s.WaitForExit(), 1);
  EXPECT_TRUE(s.WaitForText("BEFORE", 1000));
  ExpectConsoleLinesStayAndPagesGo(s);
  EXPECT_FALSE(s.WaitForText("Mon 15-May", 0));
  ExpectShellModes(s);
}

// A terminal without an alternate screen (vt100): the pages are cleared away at the end and
// the run's console lines are written again, so that they stay there as well.
TEST_F(ScreenTest, ConsoleLinesStayWithoutAnAlternateScreen) {
  TmuxSession::Options window = Window();
  window.env = {{"TERM", "vt100"}};
  TmuxSession s({"/bin/sh", "-c", kSolmek + " /D 1 /B 05/14/95; echo \"EXIT $?\""}, window);
  ASSERT_TRUE(s.WaitForText(kAnyKey));
  s.SendKeys({"x"});
  ASSERT_TRUE(s.WaitForText(kPagePromptText));
  s.SendKeys({"Escape"});
  ASSERT_TRUE(s.WaitForText("EXIT 1"));
  std::vector<std::string> screen = s.Screen();
  while (!screen.empty() && screen.back().empty()) screen.pop_back();
  const std::vector<std::string> expected = {
      "SOLMEK 1.04 : SK+ Formatted SOLMEK",
      "SOLMEK 1.04 : CALendar Appointments being read ....",
      "SOLMEK 1.04 : CALendar Repeats being processed ....",
      "SOLMEK 1.04 : CALendar Appointments being sorted ....",
      "EXIT 1",
  };
  ASSERT_GE(screen.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(screen[screen.size() - expected.size() + i], expected[i]);
  }
  for (const std::string& row : screen) EXPECT_EQ(row.find("│"), std::string::npos) << row;
}

// Ctrl-C and SIGTERM at a pause of a coloured report page give the shell its screen, colours
// and modes back, with the run's console lines on it.
TEST_F(ScreenTest, SignalsAtAPauseGiveTheTerminalBack) {
  struct Case {
    bool sigterm;
    int status;
  };
  for (const Case c : {Case{false, 130}, Case{true, 143}}) {
    SCOPED_TRACE(c.status);
    TmuxSession s(
        {"/bin/sh", "-c", "echo BEFORE; echo $$ > pid; exec " + kSolmek + " /D 1 /B 05/14/95"},
        {.workingDirectory = dir_.Path()});  // no faketime between the shell and the program
    ASSERT_TRUE(s.WaitForText(kAnyKey));
    s.SendKeys({"x"});
    ASSERT_TRUE(s.WaitForText(kPagePromptText));
    if (c.sigterm) {
      ASSERT_EQ(kill(std::stoi(ReadFile(dir_.File("pid"))), SIGTERM), 0);
    } else {
      s.SendKeys({"C-c"});
    }
    EXPECT_EQ(s.WaitForExit(), c.status);
    EXPECT_TRUE(s.WaitForText("BEFORE", 1000));
    ExpectConsoleLinesStayAndPagesGo(s);
    EXPECT_TRUE(ColourCodes(s.ScreenWithAttributes()).empty());
    ExpectShellModes(s);
  }
}

// A warning before the report takes exactly one key, Esc included; the report then waits at
// its own first pause.
TEST_F(ScreenTest, WarningKeyIsNotTakenByTheReport) {
  TmuxSession s({kSolmek, "/Q", "/D", "1", "/B", "05/14/95"}, Window());
  ASSERT_TRUE(s.WaitForText("Unrecognized option: /Q"));
  s.SendKeys({"Escape"});
  // The report's first screenful ends with slot 19.
  ASSERT_TRUE(s.WaitForText("05:00p"));
  EXPECT_EQ(s.Screen()[24], kAnyKey);
  EXPECT_FALSE(s.WaitForExit(300).has_value());
  EXPECT_FALSE(s.WaitForText(kPagePromptText, 0));
  s.SendKeys({"x"});
  ASSERT_TRUE(s.WaitForText(kPagePromptText));
  s.SendKeys({"x"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

// Report text in StandardFore on StandardBack, the prompt row in MessageFore on MessageBack,
// read from the program's defaults block at run time.
TEST_F(ScreenTest, ColoursOfReportAndPromptFollowTheDefaults) {
  struct Case {
    int standardFore, standardBack, messageFore, messageBack;
    int reportFg, reportBg;  // the terminal's colour codes for them
    std::string promptColours;
  };
  const Case cases[] = {
      {15, 1, 0, 7, 97, 44, "\x1b[30m\x1b[47m"},   // shipped: bright white on blue, black on gray
      {14, 4, 11, 2, 93, 41, "\x1b[96m\x1b[42m"},  // yellow on red, light cyan on green
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.standardFore);
    TempDir programDir;
    std::string program = PatchedProgram(kSolmek, programDir, [&](DefaultsBlock& b) {
      b.SetByte(kStandardForeAt, static_cast<uint8_t>(c.standardFore));
      b.SetByte(kStandardBackAt, static_cast<uint8_t>(c.standardBack));
      b.SetByte(kMessageForeAt, static_cast<uint8_t>(c.messageFore));
      b.SetByte(kMessageBackAt, static_cast<uint8_t>(c.messageBack));
    });
    TmuxSession s({program, "/D", "1", "/B", "05/14/95"}, Window());
    ASSERT_TRUE(s.WaitForText(kAnyKey));
    std::vector<std::string> rows = Lines(s.ScreenWithAttributes());
    ASSERT_GE(rows.size(), 25u);
    std::string report;
    for (int i = 0; i < 24; ++i) report += rows[i];
    EXPECT_EQ(
        report.rfind(
            "\x1b[" + std::to_string(c.reportFg) + "m\x1b[" + std::to_string(c.reportBg) + "m", 0),
        0u)
        << report.substr(0, 40);
    // Blank runs may come with the default foreground (39); no other colour shows.
    std::set<int> codes = ColourCodes(report);
    codes.erase(39);
    EXPECT_EQ(codes, (std::set<int>{c.reportFg, c.reportBg}));
    EXPECT_EQ(rows[24].rfind(c.promptColours + kAnyKey, 0), 0u) << rows[24];
    s.SendKeys({"x"});
    ASSERT_TRUE(s.WaitForText(kPagePromptText));
    s.SendKeys({"x"});
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

// Control bytes in the calendar's name, which the calendarLine shows, appear as their glyphs:
// the screen is not cleared, recoloured or rung.
TEST_F(ScreenTest, ControlBytesInReportTextShowAsGlyphs) {
  const std::string name =
      "A\x1b[2J\x1b[31mB\x07"
      "C.APP";
  CalendarBuilder().WriteTo(dir_.File(name));
  TmuxSession s({kSolmek, "/C", name, "/D", "1", "/B", "05/14/95"}, Window());
  ASSERT_TRUE(s.WaitForText(kAnyKey));
  std::vector<std::string> page = EmptyDailyPage("A←[2J←[31mB•C.APP");
  std::vector<std::string> screen = s.Screen();
  ExpectRows(screen, 1, page, 0, 24);
  EXPECT_EQ(ColourCodes(s.ScreenWithAttributes()).count(31), 0u);
  EXPECT_EQ(s.Format("#{window_bell_flag}"), "0");
  s.SendKeys({"x"});
  ASSERT_TRUE(s.WaitForText(kPagePromptText));
  s.SendKeys({"x"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

// Control bytes in an appointment's text and in a day text never act on the screen: escape
// prints as a blank (as the layout controls CR, LF, FF, tab and backspace do), the others as
// their glyphs; the screen is not cleared, no colour changes, no bell rings.
TEST_F(ScreenTest, ControlBytesInCalendarTextsNeverActOnTheScreen) {
  CalendarBuilder()
      .Add(DayRecord{.month = 5,
                     .day = 14,
                     .text = "Day\x1b[2J\x07",
                     .items = {{.hour = 8,
                                .text = "X\x1b[31mRed\x1b"
                                        "c"}}})
      .WriteTo(dir_.File("PERSONAL.APP"));
  TmuxSession s({kSolmek, "/D", "1", "/B", "05/14/95"}, Window());
  ASSERT_TRUE(s.WaitForText(kAnyKey));
  EXPECT_EQ(s.StringAt(4, 1, 23), "│Sun 14-May-95 Day [2J•");
  EXPECT_EQ(s.StringAt(6, 9, 11), "X [31mRed c");
  EXPECT_EQ(s.StringAt(1, 1, 3), "╒══");
  EXPECT_EQ(ColourCodes(s.ScreenWithAttributes()).count(31), 0u);
  EXPECT_EQ(s.Format("#{window_bell_flag}"), "0");
  s.SendKeys({"x"});
  ASSERT_TRUE(s.WaitForText(kPagePromptText));
  s.SendKeys({"x"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

// Standard output not a terminal: the report is a document, byte for byte the disk file of
// the same run in UTF-8 with LF line ends (notes box, page length, form feeds, the frame of
// the disk file), no pause, no escape byte.
TEST_F(ScreenTest, ReportIntoAPipeIsTheDiskFile) {
  const std::vector<std::vector<std::string>> runs = {
      {"/D", "1", "/B", "05/14/95"},
      {"/W", "2", "/G"},
      {"/M", "/B", "03/09/94", "/N"},
  };
  for (const std::vector<std::string>& args : runs) {
    SCOPED_TRACE(args.front());
    ProgramRun piped =
        RunProgram(kSolmek, args, {.workingDirectory = dir_.Path(), .fakeTime = kNow});
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    std::vector<std::string> toFile = args;
    toFile.insert(toFile.end(), {"/F", "file.rpt"});
    ProgramRun filed =
        RunProgram(kSolmek, toFile, {.workingDirectory = dir_.Path(), .fakeTime = kNow});
    ASSERT_EQ(filed.exitCode, 0) << filed.err;
    std::string expected = Utf8Document(ReadFile(dir_.File("file.rpt")));
    EXPECT_TRUE(piped.out == expected) << ShortDiff(expected, piped.out);
    EXPECT_NE(piped.out.find('\f'), std::string::npos);
    EXPECT_EQ(piped.out.find('\r'), std::string::npos);
    EXPECT_EQ(piped.err.find("Press"), std::string::npos) << piped.err;
    EXPECT_EQ(piped.err.find('\x1b'), std::string::npos) << piped.err;
  }
}

// The rows a terminal shows for a document on standard output: its lines without trailing
// blanks, a form feed moving one row down as a line feed does.
std::vector<std::string> DocumentRows(const std::string& document) {
  std::vector<std::string> rows;
  std::string row;
  for (char c : document) {
    if (c == '\n' || c == '\f') {
      rows.push_back(TrimRight(row));
      row.clear();
    } else {
      row += c;
    }
  }
  if (!row.empty()) rows.push_back(TrimRight(row));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// The pane's history ends with the rows of `document`, every line whole.
void ExpectHistoryEndsWith(const std::vector<std::string>& history, const std::string& document) {
  std::vector<std::string> expected = DocumentRows(document);
  ASSERT_GE(history.size(), expected.size());
  size_t first = history.size() - expected.size();
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(history[first + i], expected[i]) << "line " << i + 1;
  }
}

// A terminal narrower than 80 columns or shorter than 25 rows: one line says so, then the
// report follows as the document of a pipe, with no pause; the terminal wraps its lines, but
// none is cut or lost.
TEST_F(ScreenTest, SmallTerminalGetsTheSizeLineAndTheWholeDocument) {
  struct Size {
    int columns;
    int rows;
  };
  for (const Size size : {Size{70, 20}, Size{80, 24}, Size{79, 50}}) {
    const std::string name = std::to_string(size.columns) + "x" + std::to_string(size.rows);
    SCOPED_TRACE(name);
    const std::vector<std::string> args = {"/W", "/B", "05/08/95"};
    TmuxSession s({kSolmek, args[0], args[1], args[2]}, {.columns = size.columns,
                                                         .rows = size.rows,
                                                         .workingDirectory = dir_.Path(),
                                                         .fakeTime = kNow});
    ASSERT_EQ(s.WaitForExit(), 0);
    std::vector<std::string> history = s.History();
    const std::string sizeLine = "  *** Warning: - Terminal of " + name +
                                 " is smaller than the 80x25 the pages need: the report "
                                 "follows as plain lines.";
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.front(), sizeLine);
    EXPECT_EQ(s.Format("#{alternate_on}"), "0");
    std::vector<std::string> toFile = args;
    toFile.insert(toFile.end(), {"/F", "file.rpt"});
    ASSERT_EQ(
        RunProgram(kSolmek, toFile, {.workingDirectory = dir_.Path(), .fakeTime = kNow}).exitCode,
        0);
    ExpectHistoryEndsWith(history, Utf8Document(ReadFile(dir_.File("file.rpt"))));
  }
}

// A pipe from a terminal (solmek /T /N /W | cat): the pages with their notes-and-tasks box,
// the tasks in it.
TEST_F(ScreenTest, PipeFromATerminalKeepsTheBoxWithTheTasks) {
  TaskFileBuilder()
      .Add({.description = "Renew the passport", .day = 10})
      .WriteTo(dir_.File("RTM.DAT"));
  const std::string args = " /T RTM.DAT /N /W /B 05/08/95";
  TmuxSession s({"/bin/sh", "-c", kSolmek + args + " | cat"}, Window());
  ASSERT_EQ(s.WaitForExit(), 0);
  std::vector<std::string> history = s.History();
  ASSERT_EQ(RunProgram("/bin/sh", {"-c", kSolmek + args + " /F file.rpt"},
                       {.workingDirectory = dir_.Path(), .fakeTime = kNow})
                .exitCode,
            0);
  std::string document = Utf8Document(ReadFile(dir_.File("file.rpt")));
  EXPECT_NE(document.find("N O T E S   &   T A S K S"), std::string::npos);
  EXPECT_NE(document.find("Renew the passport"), std::string::npos);
  ExpectHistoryEndsWith(history, document);
}

// /V: the terminal is asked for 50 rows and the old size is asked for at the end, for a
// report to a disk file as for one on the screen, which lays its pages out for the 50 rows
// (no mid-page pause for a day).
TEST_F(ScreenTest, VideoMaxLaysThePageOutOnFiftyRowsAndGivesTheSizeBack) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool pages;  // the report is on the screen
  };
  const Case cases[] = {
      {"screen", {"/V", "/D", "1", "/B", "05/14/95"}, true},
      {"disk file", {"/V", "/F", "x.rpt"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> clock;
    AddFakeTime(clock, kNow);
    std::vector<std::string> argv = {"/usr/bin/env"};
    for (const auto& [name, value] : clock) argv.push_back(name + "=" + value);
    argv.push_back(kSolmek);
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    PtyRun run =
        RunOnPty(argv, {.workingDirectory = dir_.Path(), .replies = {{kPagePromptText, "x"}}});
    EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 200);
    EXPECT_EQ(run.sizeRequests, (std::vector<std::string>{"50;80", "25;80"}));
    if (!c.pages) continue;
    EXPECT_EQ(run.output.find(kAnyKey), std::string::npos);
    size_t prompt = run.output.find(kPagePromptText);
    ASSERT_NE(prompt, std::string::npos);
    // The prompt is written on row 50: the last cursor address before it names that row.
    EXPECT_EQ(LastCursorRow(run.output.substr(0, prompt)), 50);
  }
}

// Alt-P at the page pauses: a tone, the copy message and one more key each time; after the
// screen report exactly one printed copy through the default queue, with the printer
// strings around the pages.
class ScreenPrintTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    std::string error;
    ASSERT_TRUE(cups_.Start(error)) << error;
    ASSERT_TRUE(cups_.AddQueue("capture", true, error)) << error;
  }

  CupsServer cups_;
};

TEST_F(ScreenPrintTest, AltPAtThePausesPrintsOneCopyAfterTheScreenReport) {
  const std::string setup = "\x1b@SETUP";
  const std::string termination = "\x1b@END\x0c";
  std::string program = PatchedProgramTree(kSolmek, dir_, [&](DefaultsBlock& b) {
    b.SetString(kPrinterSetupAt, kPrinterStringCapacity, setup);
    b.SetString(kPrinterTerminationAt, kPrinterStringCapacity, termination);
  });
  TmuxSession::Options window = Window();
  window.env = cups_.ClientEnv();
  TmuxSession s({program, "/D", "2", "/B", "05/14/95"}, window);
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE(page);
    ASSERT_TRUE(s.WaitForText(kAnyKey));
    // Alt-P means nothing at a mid-page pause: it continues like any key.
    s.SendKeys({page == 1 ? "x" : "M-p"});
    ASSERT_TRUE(s.WaitForText(kPagePromptText));
    if (page == 1) {
      EXPECT_EQ(s.Format("#{window_bell_flag}"), "0");
    }
    s.SendKeys({"M-p"});
    ASSERT_TRUE(s.WaitForText(kCopyText));
    EXPECT_EQ(s.Format("#{window_bell_flag}"), "1");
    std::vector<std::string> screen = s.Screen();
    EXPECT_EQ(screen[24], kCopyRow);
    EXPECT_EQ(screen[0].rfind("╒", 0), 0u);
    EXPECT_FALSE(s.WaitForExit(200).has_value());
    // Nothing is printed while the screen report runs.
    EXPECT_TRUE(cups_.JobIds(false).empty());
    // Any key continues after the copy message, Esc too.
    s.SendKeys({page == 1 ? "Escape" : "x"});
  }
  EXPECT_EQ(s.WaitForExit(10000), 0);

  std::vector<int> ids = cups_.JobIds(false);
  ASSERT_EQ(ids.size(), 1u);
  // The copy's queue and job id stay on the screen after the run.
  std::string printed = "  Printed on capture as job " + std::to_string(ids.front()) + ".";
  std::vector<std::string> left = s.Screen();
  EXPECT_NE(std::find(left.begin(), left.end(), printed), left.end())
      << ::testing::PrintToString(left);
  std::string job =
      cups_.WaitForJob("capture", ids.front()).value_or("(job never reached the device)");
  ProgramRun file = RunProgram(program, {"/D", "2", "/B", "05/14/95", "/F", "file.rpt"},
                               {.workingDirectory = dir_.Path(), .fakeTime = kNow});
  ASSERT_EQ(file.exitCode, 0) << file.err;
  std::string expected = setup + "\r\n" + ReadFile(dir_.File("file.rpt")) + termination;
  EXPECT_EQ(job, expected) << ShortDiff(expected, job);
}

// A copy for a stopped queue: after the last page the warning and one key, then the job,
// which the queue holds.
TEST_F(ScreenPrintTest, CopyForAStoppedQueueWarnsAndWaitsForOneKey) {
  ASSERT_EQ(cups_.Tool("/usr/sbin/cupsdisable", {"capture"}).exitCode, 0);
  TmuxSession::Options window = Window();
  window.env = cups_.ClientEnv();
  TmuxSession s({kSolmek, "/W", "1", "/B", "05/08/95"}, window);
  ASSERT_TRUE(s.WaitForText(kAnyKey));
  s.SendKeys({"x"});
  ASSERT_TRUE(s.WaitForText(kPagePromptText));
  s.SendKeys({"M-p"});
  ASSERT_TRUE(s.WaitForText(kCopyText));
  s.SendKeys({"x"});
  ASSERT_TRUE(s.WaitForText("  *** Warning: Printer Not Ready - Please Turn On Printer!"));
  ASSERT_TRUE(s.WaitForText(kAnyKey));
  EXPECT_FALSE(s.WaitForExit(300).has_value());
  EXPECT_TRUE(cups_.JobIds(false).empty());
  s.SendKeys({"Escape"});
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(cups_.JobIds(true).size(), 1u);
}

// Alt-P at a mid-page pause is a key like any other: no copy follows.
TEST_F(ScreenPrintTest, AltPAtAMidPagePauseAsksForNoCopy) {
  TmuxSession::Options window = Window();
  window.env = cups_.ClientEnv();
  TmuxSession s({kSolmek, "/D", "1", "/B", "05/14/95"}, window);
  ASSERT_TRUE(s.WaitForText(kAnyKey));
  s.SendKeys({"M-p"});
  ASSERT_TRUE(s.WaitForText(kPagePromptText));
  EXPECT_FALSE(s.WaitForText(kCopyText, 0));
  s.SendKeys({"x"});
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_TRUE(cups_.JobIds(false).empty());
}

// Esc at a later page ends the run without the copy asked for on an earlier one.
TEST_F(ScreenPrintTest, EscAfterAltPPrintsNothing) {
  TmuxSession::Options window = Window();
  window.env = cups_.ClientEnv();
  TmuxSession s({kSolmek, "/D", "2", "/B", "05/14/95"}, window);
  ASSERT_TRUE(s.WaitForText(kAnyKey));
  s.SendKeys({"x"});
  ASSERT_TRUE(s.WaitForText(kPagePromptText));
  s.SendKeys({"M-p"});
  ASSERT_TRUE(s.WaitForText(kCopyText));
  s.SendKeys({"x"});
  ASSERT_TRUE(s.WaitForText("Mon 15-May-95"));
  ASSERT_TRUE(s.WaitForText(kAnyKey));
  s.SendKeys({"x"});
  ASSERT_TRUE(s.WaitForText(kPagePromptText));
  s.SendKeys({"Escape"});
  EXPECT_EQ(s.WaitForExit(), 1);
  EXPECT_TRUE(cups_.JobIds(false).empty());
}

// The copy printed after Alt-P keeps the note limit of the screen run: at most ScreenRows - 10
// lines of a note (15 on 25 rows), where a report printed at once shows the whole note.
TEST_F(ScreenPrintTest, CopyAfterAltPKeepsTheScreenNoteLimit) {
  std::string note;
  for (int i = 1; i <= 20; ++i)
    note += (i == 1 ? "" : "\r\n") + std::string(i < 10 ? "n0" : "n") + std::to_string(i);
  DayRecord day{.items = {{.hour = 9, .text = "Review", .noteRef = 2}}, .notes = {{2, note}}};
  CalendarBuilder().Add(day).WriteTo(dir_.File("NOTES.APP"));
  const std::vector<std::string> args = {"/C", "NOTES.APP", "/N", "/D", "1", "/B", "05/14/95"};

  TmuxSession::Options window = Window();
  window.env = cups_.ClientEnv();
  std::vector<std::string> argv = {kSolmek};
  argv.insert(argv.end(), args.begin(), args.end());
  TmuxSession s(argv, window);
  ASSERT_TRUE(s.WaitForText(kAnyKey));
  s.SendKeys({"x"});
  ASSERT_TRUE(s.WaitForText(kPagePromptText));
  s.SendKeys({"M-p"});
  ASSERT_TRUE(s.WaitForText(kCopyText));
  s.SendKeys({"x"});
  EXPECT_EQ(s.WaitForExit(10000), 0);
  std::vector<int> ids = cups_.JobIds(false);
  ASSERT_EQ(ids.size(), 1u);
  std::string copy =
      cups_.WaitForJob("capture", ids.front()).value_or("(job never reached the device)");
  EXPECT_NE(copy.find("n15"), std::string::npos) << copy;
  EXPECT_EQ(copy.find("n16"), std::string::npos) << copy;

  // Printed at once (here to a disk file, under the same rules): the whole note.
  const std::string whole = FileReport(args);
  EXPECT_NE(whole.find("n20"), std::string::npos);
}

}  // namespace
}  // namespace solmek::testing
