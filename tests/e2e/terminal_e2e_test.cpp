// The report program and the terminal layer on a real terminal.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>

#include "tests/support/calendar_builder.h"
#include "tests/support/program_runner.h"
#include "tests/support/pty_session.h"
#include "tests/support/tmux_session.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;
const std::string kDemo = TERMINAL_DEMO_BINARY;

// The terminal modes of the pane after a run: cooked and echoing again.
void ExpectShellModes(TmuxSession& s) {
  std::string modes = RunProgram("/bin/sh", {"-c", "stty -a -F " + s.Format("#{pane_tty}")}).out;
  EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
  EXPECT_EQ(s.Format("#{alternate_on}"), "0");
  EXPECT_EQ(s.Format("#{cursor_flag}"), "1");
}

std::string ReadLog(const std::string& path) { return ReadFile(path); }

// A warning on the terminal waits for one key before the run goes on.
TEST(Terminal, WarningWaitsForOneKeyOnATerminal) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> lines;  // shown before the prompt
  } cases[] = {
      {{"/Q", "/F", "x.rpt"}, {"Unrecognized option: /Q"}},
      {{"/T", "none.dat", "/F", "x.rpt"},
       {"Error Reading Resident TaskManager File!", "      File Name: none.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    TempDir dir;
    CalendarBuilder().WriteTo(dir.File("PERSONAL.APP"));
    std::vector<std::string> argv{kSolmek};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    TmuxSession s(argv, {.workingDirectory = dir.Path()});
    for (const std::string& line : c.lines) ASSERT_TRUE(s.WaitForText(line));
    ASSERT_TRUE(s.WaitForText("Press any key to continue..."));
    EXPECT_FALSE(s.WaitForExit(300).has_value());
    s.SendKeys({"x"});
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

// Each warning takes exactly one key, and Esc there is a key like any other. After the key
// the next line starts in column 1 below the prompt, and every console line stays on the
// shell's screen after the run.
TEST(Terminal, EachWarningTakesExactlyOneKey) {
  TempDir dir;
  CalendarBuilder().WriteTo(dir.File("PERSONAL.APP"));
  TmuxSession s({"/bin/sh", "-c", "echo BEFORE; exec " + kSolmek + " /Q /Z /F x.rpt"},
                {.workingDirectory = dir.Path()});
  ASSERT_TRUE(s.WaitForText("Unrecognized option: /Q"));
  s.SendKeys({"Escape"});
  ASSERT_TRUE(s.WaitForText("Unrecognized option: /Z"));
  EXPECT_FALSE(s.WaitForExit(300).has_value());
  s.SendKeys({"Escape"});
  EXPECT_EQ(s.WaitForExit(), 0);
  const std::vector<std::string> expected = {
      "BEFORE",
      "Unrecognized option: /Q",
      "Press any key to continue...",
      "Unrecognized option: /Z",
      "Press any key to continue...",
      "SOLMEK 1.04 : SK+ Formatted SOLMEK",
      "SOLMEK 1.04 : CALendar Appointments being read ....",
      "SOLMEK 1.04 : CALendar Repeats being processed ....",
      "SOLMEK 1.04 : CALendar Appointments being sorted ....",
      "SOLMEK 1.04 : SOLMEK being routed to: x.rpt",
  };
  std::vector<std::string> screen = s.Screen();
  ASSERT_GE(screen.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(screen[i], expected[i]) << "row " << i;
  ExpectShellModes(s);
}

// An error stays on the shell's screen below the lines before it.
TEST(Terminal, FatalErrorIsWrittenOnTheShellsScreen) {
  TempDir dir;
  CalendarBuilder().WriteTo(dir.File("PERSONAL.APP"));
  TmuxSession s({"/bin/sh", "-c", "echo BEFORE; exec " + kSolmek + " /Q /B 13/45/95"},
                {.workingDirectory = dir.Path()});
  ASSERT_TRUE(s.WaitForText("Press any key to continue..."));
  s.SendKeys({"Enter"});
  EXPECT_EQ(s.WaitForExit(), 1);
  std::vector<std::string> screen = s.Screen();
  ASSERT_GE(screen.size(), 5u);
  EXPECT_EQ(screen[0], "BEFORE");
  EXPECT_EQ(screen[1], "Unrecognized option: /Q");
  EXPECT_EQ(screen[2], "Press any key to continue...");
  EXPECT_EQ(screen[3], "  *** ERROR! - 13/45/95 Invalid Begin Date Specified.");
  EXPECT_EQ(screen[4], "  Enter: SOLMEK /? for Short Help.");
  ExpectShellModes(s);
}

// A calendar that is not there: the error and its hint stay above the shell's next prompt.
TEST(Terminal, ErrorStaysAfterTheShellPromptReturns) {
  TempDir dir;
  TmuxSession s({"/bin/sh", "-c", kSolmek + " /C missing.app; echo \"PROMPT $?\""},
                {.workingDirectory = dir.Path()});
  ASSERT_TRUE(s.WaitForText("PROMPT 1"));
  std::vector<std::string> screen = s.Screen();
  ASSERT_GE(screen.size(), 3u);
  EXPECT_EQ(screen[0], "  *** ERROR! - missing.app Not Found or Invalid Calendar File Specified.");
  EXPECT_EQ(screen[1], "  Enter: SOLMEK /? for Short Help.");
  EXPECT_EQ(screen[2], "PROMPT 1");
  ExpectShellModes(s);
}

// Ctrl-C at the keyboard and SIGTERM from outside, while the program waits at a warning:
// the shell's terminal comes back with what was on it, and the exit code tells the signal.
TEST(Terminal, SignalsGiveTheTerminalBack) {
  struct Case {
    const char* name;
    bool fromKeyboard;  // Ctrl-C typed; otherwise SIGTERM sent to the program
    int exitCode;
  } cases[] = {
      {"Ctrl-C", true, 130},
      {"SIGTERM", false, 143},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    CalendarBuilder().WriteTo(dir.File("PERSONAL.APP"));
    TmuxSession s({"/bin/sh", "-c", "echo BEFORE; echo $$ > pid; exec " + kSolmek + " /Q /F x.rpt"},
                  {.workingDirectory = dir.Path()});
    ASSERT_TRUE(s.WaitForText("Press any key to continue..."));
    if (c.fromKeyboard) {
      s.SendKeys({"C-c"});
    } else {
      int pid = std::stoi(ReadFile(dir.File("pid")));
      ASSERT_EQ(kill(pid, SIGTERM), 0);
    }
    EXPECT_EQ(s.WaitForExit(), c.exitCode);
    EXPECT_TRUE(s.WaitForText("BEFORE", 1000));
    EXPECT_TRUE(s.WaitForText("Unrecognized option: /Q", 0));
    ExpectShellModes(s);
  }
}

// Into a pipe: no screen, no wait at a warning even with the keyboard on standard input, and
// nothing but text on standard output.
TEST(Terminal, OutputIntoAPipeIsPlainAndDoesNotWait) {
  TempDir dir;
  CalendarBuilder().WriteTo(dir.File("PERSONAL.APP"));
  TmuxSession s({"/bin/sh", "-c", kSolmek + " /Q /W > out.txt 2> err.txt"},
                {.workingDirectory = dir.Path()});
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(ReadFile(dir.File("out.txt")).find('\x1b'), std::string::npos);
  std::string err = ReadFile(dir.File("err.txt"));
  EXPECT_NE(err.find("Unrecognized option: /Q"), std::string::npos) << err;
  EXPECT_EQ(err.find('\x1b'), std::string::npos);
  EXPECT_EQ(s.Format("#{alternate_on}"), "0");
}

// Console text on the shell's screen: UTF-8 characters as they are, every control byte but CR
// and LF and every stray byte as its CP437 glyph, so that escape sequences in a message (a
// file name, a parameter) do nothing.
TEST(TerminalLayer, ConsoleTextShowsGlyphsAndNoControlSequences) {
  TempDir dir;
  std::string log = dir.File("log");
  TmuxSession s({kDemo, log,
                 // Every control byte but CR and LF, then "|": each glyph is one column wide.
                 "w:\\x00\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\\x09\\x0b\\x0c\\x0e\\x0f"
                 "\\x10\\x11\\x12\\x13\\x14\\x15\\x16\\x17\\x18\\x19\\x1a\\x1b\\x1c\\x1d\\x1e"
                 "\\x1f\\x7f|\\r\\n",
                 // Sequences that would clear the screen, set a colour and a title.
                 "w:A\\x1b[2J\\x1b[31mB\\x1b]0;title\\x07C\\x9b2JD\\r\\n",
                 // Bytes that are no part of a UTF-8 sequence show as their CP437 glyphs.
                 "w:\\xc9|\\xb3\\xc4|\\x82\\x81\\xe1|\\r\\n",
                 // UTF-8 names show as they are; a C1 control as "?".
                 "w:Zo\\xc3\\xab \\xd0\\x96 \\xe6\\x97\\xa5\\xc2\\x9b|\\r\\n",
                 "p:Press any key to continue..."},
                {.workingDirectory = dir.Path()});
  ASSERT_TRUE(s.WaitForText("Press any key"));
  EXPECT_EQ(s.StringAt(1, 1, 31), " ☺☻♥♦♣♠•◘○♂♀♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂");
  EXPECT_EQ(s.StringAt(1, 32, 1), "|");
  EXPECT_EQ(s.StringAt(2, 1, 40), "A←[2J←[31mB←]0;title•C¢2JD");
  EXPECT_EQ(s.StringAt(3, 1, 9), "╔|│─|éüß|");
  EXPECT_EQ(s.StringAt(4, 1, 9), "Zoë Ж 日?|");
  EXPECT_EQ(s.StringAt(5, 1, 28), "Press any key to continue...");
  EXPECT_EQ(s.Format("#{alternate_on}"), "0");
  EXPECT_EQ(s.ScreenWithAttributes().find("\x1b[3"), std::string::npos);
  s.SendKeys({"x"});
  EXPECT_EQ(s.WaitForExit(), 0);
  // The key ended the prompt's line; the shell's screen keeps it.
  EXPECT_EQ(s.StringAt(5, 1, 28), "Press any key to continue...");
}

// Report text on the full screen: glyphs in the PC's colours.
TEST(TerminalLayer, ReportTextShowsGlyphsInColour) {
  TempDir dir;
  std::string log = dir.File("log");
  TmuxSession s({kDemo, log, "col:15:1", "r:\\xc9\\xcd\\xbb\\x01\\x1b[2J|\\r\\n",
                 "r:report text\\r\\n", "col:14:4", "r:yellow on red\\r\\n", "col:0:7", "go:1:25",
                 "p:Press any key to continue...", "col:7:0", "p:"},
                {.workingDirectory = dir.Path()});
  ASSERT_TRUE(s.WaitForText("Press any key"));
  EXPECT_EQ(s.Format("#{alternate_on}"), "1");
  EXPECT_EQ(s.StringAt(1, 1, 9), "╔═╗☺←[2J|");
  EXPECT_EQ(s.StringAt(2, 1, 11), "report text");
  EXPECT_EQ(s.StringAt(25, 1, 28), "Press any key to continue...");

  std::vector<std::string> rows;
  std::istringstream in(s.ScreenWithAttributes());
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  ASSERT_GE(rows.size(), 25u);
  // Bright white on blue, yellow (bright brown) on red, black on light gray.
  EXPECT_NE(rows[0].find("\x1b[97m\x1b[44m╔═╗"), std::string::npos) << rows[0];
  EXPECT_NE(rows[2].find("\x1b[93m\x1b[41myellow on red"), std::string::npos) << rows[2];
  EXPECT_NE(rows[24].find("\x1b[30m\x1b[47mPress any key"), std::string::npos) << rows[24];
  s.SendKeys({"x"});
  s.SendKeys({"x"});
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(s.Format("#{alternate_on}"), "0");
}

// UTF-8 report text in cells of its width: a wide character covers two cells, a combining
// mark joins its letter. Each text is written over "abcdefgh", so what is left of that shows
// how many cells it took.
TEST(TerminalLayer, ReportTextTakesCellsOfItsWidth) {
  TempDir dir;
  std::string log = dir.File("log");
  TmuxSession s({kDemo, log, "u:abcdefgh\\r\\xe6\\x97\\xa5\\xe6\\x9c\\xac\\xe8\\xaa\\x9e\\r\\n",
                 "u:abcdefgh\\rZoe\\xcc\\x81\\xd0\\x96\\r\\n", "go:1:25",
                 "p:Press any key to continue...", "p:"},
                {.workingDirectory = dir.Path()});
  ASSERT_TRUE(s.WaitForText("Press any key"));
  EXPECT_EQ(s.StringAt(1, 1, 5), "日本語gh");
  EXPECT_EQ(s.StringAt(2, 1, 9), "Zoe\u0301Жefgh");  // the mark counts as a character here
  s.SendKeys({"x"});
  s.SendKeys({"x"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

// Every glyph of the upper half of the code page takes one column.
TEST(TerminalLayer, UpperHalfGlyphsAreOneColumnEach) {
  TempDir dir;
  std::string first;
  std::string second;
  char hex[8];
  for (int b = 0x80; b < 0xC0; ++b) first += (std::snprintf(hex, sizeof hex, "\\x%02x", b), hex);
  for (int b = 0xC0; b < 0x100; ++b) second += (std::snprintf(hex, sizeof hex, "\\x%02x", b), hex);
  TmuxSession s({kDemo, dir.File("log"), "w:" + first + "|\\r\\n", "w:" + second + "|", "p:"},
                {.workingDirectory = dir.Path()});
  ASSERT_TRUE(s.WaitForText("|"));
  EXPECT_EQ(s.StringAt(1, 1, 16), "ÇüéâäàåçêëèïîìÄÅ");
  EXPECT_EQ(s.StringAt(1, 65, 1), "|");
  EXPECT_EQ(s.StringAt(2, 65, 1), "|");
  EXPECT_EQ(s.StringAt(2, 1, 4), "└┴┬├");
  s.SendKeys({"x"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

// A terminal of eight colours shows the bright ones bold.
TEST(TerminalLayer, BrightColoursAreBoldOnEightColours) {
  TempDir dir;
  TmuxSession s({kDemo, dir.File("log"), "col:15:1", "w:bright", "col:7:0", "w:dim", "p:?"},
                {.workingDirectory = dir.Path(), .env = {{"TERM", "xterm"}}});
  ASSERT_TRUE(s.WaitForText("brightdim?"));
  std::string screen = s.ScreenWithAttributes();
  EXPECT_NE(screen.find("\x1b[1m\x1b[37m\x1b[44mbright\x1b[0m\x1b[37m\x1b[40mdim"),
            std::string::npos)
      << screen.substr(0, 80);
  s.SendKeys({"x"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

// The tone of Alt-P: the terminal's bell, since a terminal has no other sound.
TEST(TerminalLayer, ToneRingsTheBell) {
  TempDir dir;
  TmuxSession s({kDemo, dir.File("log"), "p:before", "tone", "p:after"},
                {.workingDirectory = dir.Path()});
  ASSERT_TRUE(s.WaitForText("before"));
  EXPECT_EQ(s.Format("#{window_bell_flag}"), "0");
  s.SendKeys({"x"});
  ASSERT_TRUE(s.WaitForText("after"));
  EXPECT_EQ(s.Format("#{window_bell_flag}"), "1");
  s.SendKeys({"x"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

// A terminal without a usable description gets plain lines, and a prompt still waits.
TEST(TerminalLayer, DumbTerminalGetsPlainLines) {
  TempDir dir;
  std::string log = dir.File("log");
  TmuxSession s({kDemo, log, "rows", "col:15:1", "w:plain\r\n", "p:wait"},
                {.workingDirectory = dir.Path(), .env = {{"TERM", "dumb"}}});
  ASSERT_TRUE(s.WaitForText("wait"));
  EXPECT_EQ(s.StringAt(1, 1, 5), "plain");
  EXPECT_EQ(s.Format("#{alternate_on}"), "0");
  EXPECT_EQ(s.ScreenWithAttributes().find("\x1b["), std::string::npos);
  s.SendKeys({"y"});
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(ReadLog(log), "rows 25 interactive 0\nkey 1579\n");
}

// Five fixed rows above a body window that scrolls: the body's last lines are in view, the
// header rows never move.
TEST(TerminalLayer, BodyWindowScrollsBelowTheHeaderRows) {
  TempDir dir;
  std::string log = dir.File("log");
  std::vector<std::string> argv = {kDemo, log, "clear"};
  for (int i = 1; i <= 5; ++i) argv.push_back("r:header " + std::to_string(i) + "\\r\\n");
  argv.push_back("win:6:25");
  argv.push_back("clear");
  for (int i = 1; i <= 30; ++i) argv.push_back("r:body " + std::to_string(i) + "\\r\\n");
  argv.push_back("go:1:20");
  argv.push_back("p:PAUSE");
  argv.push_back("clear");
  argv.push_back("r:after");
  argv.push_back("p:");
  TmuxSession s(argv, {.workingDirectory = dir.Path()});
  ASSERT_TRUE(s.WaitForText("PAUSE"));
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.StringAt(i, 1, 8), "header " + std::to_string(i));
  EXPECT_EQ(s.StringAt(6, 1, 7), "body 12");
  EXPECT_EQ(s.StringAt(24, 1, 7), "body 30");
  EXPECT_EQ(s.StringAt(25, 1, 5), "PAUSE");
  s.SendKeys({"x"});
  ASSERT_TRUE(s.WaitForText("after"));
  EXPECT_EQ(s.StringAt(5, 1, 8), "header 5");
  EXPECT_EQ(s.StringAt(6, 1, 5), "after");
  EXPECT_EQ(s.StringAt(7, 1, 7), "");
  s.SendKeys({"x"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST(TerminalLayer, KeysGiveThePcKeyWords) {
  struct Key {
    const char* tmuxName;
    const char* word;
  };
  const Key keys[] = {
      {"Escape", "011B"}, {"M-p", "1900"},    {"M-P", "1900"},   {"Enter", "1C0D"},
      {"F1", "3B00"},     {"F2", "3C00"},     {"F10", "4400"},   {"Up", "4800"},
      {"Down", "5000"},   {"Left", "4B00"},   {"Right", "4D00"}, {"Home", "4700"},
      {"End", "4F00"},    {"PPage", "4900"},  {"NPage", "5100"}, {"IC", "5200"},
      {"DC", "5300"},     {"BSpace", "0E08"}, {"Tab", "0F09"},   {"a", "1E61"},
      {"Z", "2C5A"},      {"M-x", "2D00"},    {"é", "0082"},     {"Escape", "011B"},
  };
  // Console prompts on the shell's screen, and prompts on the full screen of the pages.
  for (bool fullScreen : {false, true}) {
    SCOPED_TRACE(fullScreen ? "full screen" : "console");
    TempDir dir;
    std::string log = dir.File("log");
    std::vector<std::string> argv = {kDemo, log};
    if (fullScreen) argv.push_back("clear");
    for (size_t i = 0; i < std::size(keys); ++i)
      argv.push_back("p:\\r\\nkey" + std::to_string(i) + "?");
    TmuxSession s(argv, {.workingDirectory = dir.Path()});
    std::string expected;
    for (size_t i = 0; i < std::size(keys); ++i) {
      ASSERT_TRUE(s.WaitForText("key" + std::to_string(i) + "?")) << keys[i].tmuxName;
      s.SendKeys({keys[i].tmuxName});
      expected += std::string("key ") + keys[i].word + "\n";
    }
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(ReadLog(log), expected);
    EXPECT_EQ(s.Format("#{alternate_on}"), "0");
  }
}

// /V asks the terminal for 50 rows, works with what it gets, and asks for the old size at the
// end; a terminal that ignores the request keeps its size.
TEST(TerminalLayer, MaximizeRowsAsksForFiftyRowsAndGivesTheSizeBack) {
  TempDir dir;
  PtyRun followed = RunOnPty({kDemo, dir.File("log"), "rows", "max", "w:x", "restore"},
                             {.workingDirectory = dir.Path()});
  EXPECT_EQ(followed.exitCode, 0);
  EXPECT_EQ(ReadLog(dir.File("log")), "rows 25 interactive 1\nrows 50\n");
  EXPECT_EQ(followed.sizeRequests, (std::vector<std::string>{"50;80", "25;80"}));

  PtyRun ignored = RunOnPty({kDemo, dir.File("log"), "max", "rows"},
                            {.workingDirectory = dir.Path(), .followSizeRequests = false});
  EXPECT_EQ(ignored.exitCode, 0);
  EXPECT_EQ(ReadLog(dir.File("log")), "rows 25\nrows 25 interactive 1\n");

  PtyRun tall =
      RunOnPty({kDemo, dir.File("log"), "max"}, {.rows = 60, .workingDirectory = dir.Path()});
  EXPECT_EQ(ReadLog(dir.File("log")), "rows 60\n");
  EXPECT_TRUE(tall.sizeRequests.empty());
}

}  // namespace
}  // namespace solmek::testing
