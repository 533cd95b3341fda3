// The installer run on a real terminal against copies of the built solmek.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "common/defaults_block.h"
#include "tests/support/as_nobody.h"
#include "tests/support/calendar_builder.h"
#include "tests/support/patched_program.h"
#include "tests/support/program_runner.h"
#include "tests/support/shipped_defaults_image.h"
#include "tests/support/tmux_session.h"

namespace solmek::testing {
namespace {

// Drives solinst through a tmux terminal and checks both what its screen shows and what it writes
// into a solmek program file. A typical test copies solmek into a temporary directory, waits for
// the form's key line before sending keys, and waits for the success line and the exit before
// reading the file back. The expected file is the original's bytes with single fields of the
// defaults block changed, so a stray write anywhere else shows up as well. Error tests expect no
// form at all: the installer prints its reason and ends.
const std::string kSolmek = SOLMEK_BINARY;
const std::string kSolinst = SOLINST_BINARY;
// The key line of the form as it first appears. After a help window has closed, the line also
// lists F2 and no longer contains this text.
const std::string kFormKeys = "<F1> Help; <F10> Save & Exit; <ESC> Cancel & Exit";
// Also compared with whole screen rows, so nothing else may stand on that row.
const std::string kSuccess = "Defaults successfully installed for SOLMEK 1.04";

// The number of lines of every page of a disk-file report (pages end with a form feed).
std::vector<size_t> PageLineCounts(const std::string& report) {
  // Counts the CR LF pairs in front of each form feed. Text after the last form feed is not
  // counted: "a\r\nb\r\n\f" gives {2}, and a report without a form feed gives an empty list.
  std::vector<size_t> counts;
  size_t start = 0;
  for (size_t ff = report.find('\x0c'); ff != std::string::npos; ff = report.find('\x0c', start)) {
    std::string page = report.substr(start, ff - start);
    size_t lines = 0;
    for (size_t at = page.find("\r\n"); at != std::string::npos; at = page.find("\r\n", at + 2))
      ++lines;
    counts.push_back(lines);
    start = ff + 1;
  }
  return counts;
}

// The first differing offset of two files, for readable failures.
std::string FirstDifference(const std::string& want, const std::string& got) {
  // The sizes are compared first, so the loop can index both strings up to the same end. "abc"
  // against "abd" gives offset 2.
  if (want.size() != got.size()) {
    return "size " + std::to_string(got.size()) + " instead of " + std::to_string(want.size());
  }
  for (size_t i = 0; i < want.size(); ++i) {
    if (want[i] != got[i]) return "first difference at offset " + std::to_string(i);
  }
  return "identical";
}

TEST(Installer, TitleScreenAndForm) {
  TempDir dir;
  CopyProgram(kSolmek, dir.File("solmek"));
  TmuxSession s({kSolinst}, {.workingDirectory = dir.Path()});
  // The form is drawn by another process, so the cells may be read only after its key line has
  // appeared.
  ASSERT_TRUE(s.WaitForText(kFormKeys));
  EXPECT_NE(s.StringAt(1, 1, 80).find(" Installation Program for SOLMEK 1.04  "),
            std::string::npos);
  // Arguments are row, column and width. The 49 characters of the key line are centred in 78
  // columns, with 14 blanks before and 15 after.
  EXPECT_EQ(s.StringAt(24, 2, 78), "              " + kFormKeys + "               ");
  EXPECT_EQ(s.StringAt(2, 3, 40), "Appointment File Location  PERSONAL.APP ");
  EXPECT_EQ(s.StringAt(5, 3, 58), "Report Type Weekly   1     Days/Weeks/Months to Preview   ");
  EXPECT_EQ(s.StringAt(6, 48, 27), "┌───── Color Samples ─────┐");
  EXPECT_EQ(s.StringAt(7, 3, 44), "Standard Fore/Background   BrWhite/Blue     ");
  EXPECT_EQ(s.StringAt(11, 61, 16), "Page Length: 59 ");
  EXPECT_EQ(s.StringAt(13, 3, 64),
            "Time Format Am/Pm  Daily Start Time 08:00a  Print End Time Off  ");
  EXPECT_EQ(s.StringAt(15, 3, 64),
            "Video Max   Off    Print Notes  On          Use Line Draw  Off  ");
  EXPECT_EQ(s.StringAt(17, 3, 40), "Resident Task File Location  RTM.DAT    ");
  // Prompts yellow on blue, fields black on cyan.
  std::string attributes = s.ScreenWithAttributes();
  EXPECT_NE(attributes.find("\x1b[30m\x1b[46mPERSONAL.APP"), std::string::npos);

  // The sample box follows a colour change at once: standard background blue to green.
  s.SendKeys({"Enter", "Enter", "Enter", "Enter", "Enter", "+"});
  // Five Enters lead from the calendar file to the sixth field, the standard background, and the
  // plus steps it from colour 1 to 2.
  ASSERT_TRUE(s.WaitForText("BrWhite/Green"));
  attributes = s.ScreenWithAttributes();
  size_t sample = attributes.find("Normal Calendar Data");
  ASSERT_NE(sample, std::string::npos);
  // The colour sequence stands directly before the text it applies to; 42 is the terminal code for
  // a green background.
  EXPECT_NE(attributes.substr(sample - 12, 12).find("42m"), std::string::npos)
      << attributes.substr(sample - 12, 12);
  s.SendKeys({"Escape"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST(Installer, EditedFieldsAreStoredAndTakeEffect) {
  TempDir dir;
  // CopyProgram returns the bytes of the copy, the baseline for the comparison after saving.
  std::string original = CopyProgram(kSolmek, dir.File("solmek"));
  TmuxSession s({kSolinst}, {.workingDirectory = dir.Path()});
  ASSERT_TRUE(s.WaitForText(kFormKeys));
  // C-y empties the field first, so the typed name replaces PERSONAL.APP instead of being added to
  // it. An Enter on its own leaves a field as it is and moves on.
  s.SendKeys({"C-y",   "my.app", "Enter",                  // calendar file, typed in lower case
              "Enter", "-",      "-",     "Enter",         // report type: Weekly, Daily, Monthly
              "Enter", "Enter",  "Enter", "Enter", "+",    // message background 7 -> 0
              "Enter", "Enter",  "Enter", "40",            // page length
              "Enter", "Enter",  "+",     "+",     "+"});  // start time 8:00 .. 9:00, then 7:00
  // The start time is the last field edited, and keys are handled in order, so once it shows
  // 07:00a the earlier edits are done too.
  ASSERT_TRUE(s.WaitForText("Daily Start Time 07:00a"));
  EXPECT_EQ(s.StringAt(5, 15, 7), "Monthly");
  EXPECT_EQ(s.StringAt(8, 38, 7), "Black  ");
  s.SendKeys({"F10"});
  ASSERT_TRUE(s.WaitForText(kSuccess));
  EXPECT_EQ(s.WaitForExit(), 0);

  std::string want = original;
  // The block is a view into want: each Set call below changes the bytes of want itself, which
  // must keep its size meanwhile.
  DefaultsBlock b = BlockIn(want);
  b.SetString(defaults_offset::kCalendarFile, kFileNameCapacity, "my.app");
  b.SetByte(defaults_offset::kReportKind, 2);
  b.SetByte(defaults_offset::kMessageBack, 0);
  b.SetU16(defaults_offset::kPageLength, 40);
  // Seconds since midnight: 7 * 3600 = 25200.
  b.SetI32(defaults_offset::kDailyStartTime, 25200);
  std::string got = ReadFile(dir.File("solmek"));
  // Compared as a plain bool so that a failure prints one offset rather than two whole binaries.
  EXPECT_TRUE(got == want) << FirstDifference(want, got);

  // The patched copy runs with its new defaults.
  ProgramRun r = RunProgram(dir.File("solmek"), {}, {.workingDirectory = dir.Path()});
  // my.app does not exist yet, so the run must fail, and the error shows that the name now comes
  // from the patched default.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("  *** ERROR! - my.app Not Found or Invalid Calendar File Specified."),
            std::string::npos)
      << r.err;
  CalendarBuilder().WriteTo(dir.File("my.app"));
  // The clock is fixed because the runs below give no /B and take their period from the current
  // date.
  const RunOptions on14May{.workingDirectory = dir.Path(), .fakeTime = "1995-05-14 08:30:00"};
  // No report kind on the command line, so the stored default decides.
  r = RunProgram(dir.File("solmek"), {"/F", "out.rpt"}, on14May);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Monthly is now the report kind: the page of the current month, its weekday header.
  std::string report = ReadFile(dir.File("out.rpt"));
  EXPECT_NE(report.find("|May 1995   "), std::string::npos) << report.substr(0, 600);
  EXPECT_NE(report.find("| Sunday   | Monday   | Tuesday  |"), std::string::npos);
  EXPECT_EQ(report.find("Week of: "), std::string::npos);
  // Seven heading lines and five week rows of six leave no room in 40 lines: the box keeps
  // its two empty lines, its header and its bottom border and the page runs past.
  EXPECT_EQ(PageLineCounts(report), (std::vector<size_t>{41}));

  // Daily and weekly pages have 40 lines each; the daily slots start at 7:00.
  for (const char* kind : {"/D", "/W"}) {
    r = RunProgram(dir.File("solmek"), {kind, "2", "/F", "out.rpt"}, on14May);
    EXPECT_EQ(r.exitCode, 0) << kind << "\n" << r.err;
    report = ReadFile(dir.File("out.rpt"));
    EXPECT_EQ(PageLineCounts(report), (std::vector<size_t>{40, 40})) << kind;
    EXPECT_TRUE(report.ends_with("\x0c")) << kind;
  }
  // 14 May 1995 is a Sunday and the weeks start on Monday, so the first week printed begins on the
  // 8th.
  EXPECT_NE(report.find("Week of: 05/08/95"), std::string::npos);
  r = RunProgram(dir.File("solmek"), {"/D", "/F", "out.rpt"}, on14May);
  report = ReadFile(dir.File("out.rpt"));
  // The 7:00 slot must exist and the half hour before it must not, so the day starts exactly at
  // the stored time.
  EXPECT_NE(report.find("\r\n|07:00a ____"), std::string::npos) << report.substr(0, 800);
  EXPECT_EQ(report.find("|06:30a "), std::string::npos);
}

// Every field of the form is stored at its offset, and the bytes the form has no field for
// travel unchanged: the block after F10 is compared with the shipped image changed by hand
// at the fields' offsets.
TEST(Installer, EveryFieldIsStoredAtItsOffset) {
  TempDir dir;
  // Reserved bytes and TasksFirst carry values of their own into the installer.
  const std::map<size_t, std::string> kept = {
      {253, std::string(1, '\0')}, {258, "\xA1"}, {262, "\xA2\xA3"}, {332, "\xA4"}, {336, "\xA5"}};
  // The marker bytes are put in before the installer starts, and the file is read back afterwards,
  // so original already holds them.
  std::string original = ReadFile(PatchedProgram(kSolmek, dir, [&](DefaultsBlock& b) {
    for (const auto& [offset, bytes] : kept)
      std::copy(bytes.begin(), bytes.end(), b.Bytes() + offset);
  }));
  TmuxSession s({kSolinst}, {.workingDirectory = dir.Path()});
  ASSERT_TRUE(s.WaitForText(kFormKeys));
  // One line of keys for each field in form order, each left with Enter except the last: F10 must
  // also take over the name just typed in the task file field. A number typed without C-y replaces
  // the old one, so 9 turns the count 1 into 9, not 19.
  s.SendKeys({"C-y", "a.app", "Enter",  // CalendarFile
              "C-y", "b.rpt", "Enter",  // OutputFile
              "+",   "Enter",           // ReportKind weekly -> monthly
              "9",   "Enter",           // PeriodCount
              "+",   "Enter",           // StandardFore 15 -> 0
              "+",   "Enter",           // StandardBack 1 -> 2
              "+",   "Enter",           // MessageFore 0 -> 1
              "+",   "Enter",           // MessageBack 7 -> 0
              "AB",  "Enter",           // PrinterSetup
              "C",   "Enter",           // PrinterTermination
              "66",  "Enter",           // PageLength
              "+",   "Enter",           // TimeFormat -> 24-hour
              "+",   "Enter",           // DailyStartTime 8:00 -> 8:30
              "+",   "Enter",           // PrintEndTime -> on
              "+",   "Enter",           // VideoMax -> on
              "+",   "Enter",           // PrintNotes -> off
              "+",   "Enter",           // UseLineDraw -> on
              "C-y", "t.dat", "F10"});  // TaskFile
  ASSERT_TRUE(s.WaitForText(kSuccess));
  EXPECT_EQ(s.WaitForExit(), 0);

  // Built from the array's two ends, because the image contains zero bytes at which a C string
  // would stop.
  std::string image(std::begin(kShippedDefaultsImage), std::end(kShippedDefaultsImage));
  // Replaces as many bytes as it writes, so the image keeps its length and the later offsets stay
  // valid.
  auto put = [&image](size_t offset, const std::string& bytes) {
    image.replace(offset, bytes.size(), bytes);
  };
  for (const auto& [offset, bytes] : kept) put(offset, bytes);
  // A shorter name keeps the old characters behind its length.
  put(13,
      "\x05"
      "a.app");
  put(93,
      "\x05"
      "b.rpt");
  put(173,
      "\x05"
      "t.dat");
  // A 16-bit number, low byte first. The explicit length keeps the zero byte, which would
  // otherwise end the string.
  put(254, std::string("\x09\x00", 2));
  put(256, "\x02");
  // The foreground was at 15, its last colour, so one plus wraps it round to 0.
  put(257, std::string(1, '\0'));
  put(259, "\x02");
  put(260, "\x01");
  put(261, std::string(1, '\0'));
  put(264,
      "\x02"
      "AB");
  put(294,
      "\x01"
      "C");
  // 0x42 is 66, the page length typed above.
  put(324, std::string("\x42\x00", 2));
  // 30600 is 0x7788, stored low byte first in four bytes.
  put(326, std::string("\x88\x77\x00\x00", 4));  // 30600 s, 8:30
  // The switches lie around offset 332, which belongs to the kept bytes and must not be disturbed
  // by them.
  put(330, "\x01");
  put(331, "\x01");
  put(333, std::string(1, '\0'));
  put(334, std::string(1, '\0'));
  put(335, "\x01");

  std::string got = ReadFile(dir.File("solmek"));
  // The identification string opens the defaults block, so image offset i lies at file position at
  // + i.
  size_t at = original.find(kId);
  ASSERT_NE(at, std::string::npos);
  // Fatal, as the loop below indexes got with positions taken from original.
  ASSERT_EQ(got.size(), original.size());
  for (size_t i = 0; i < image.size(); ++i) {
    // Compared byte by byte so that a failure names the offset of the field concerned; the casts
    // make the values print as numbers.
    EXPECT_EQ(static_cast<uint8_t>(got[at + i]), static_cast<uint8_t>(image[i])) << "offset " << i;
  }
  // Nothing outside the block changed.
  EXPECT_TRUE(got.substr(0, at) == original.substr(0, at));
  EXPECT_TRUE(got.substr(at + image.size()) == original.substr(at + image.size()));
}

TEST(Installer, CancelLeavesTheFileUntouched) {
  for (const char* cancel : {"Escape", "C-c"}) {
    TempDir dir;
    std::string original = CopyProgram(kSolmek, dir.File("solmek"));
    TmuxSession s({kSolinst}, {.workingDirectory = dir.Path()});
    ASSERT_TRUE(s.WaitForText(kFormKeys));
    // Changes the calendar name and the report type before cancelling, so that there is something
    // to discard.
    s.SendKeys({"C-y", "other.app", "Enter", "Enter", "+", cancel});
    ASSERT_TRUE(s.WaitForText("VEDNIX Installation Cancelled")) << cancel;
    // Cancelling is no error: the exit status is 0, as after saving.
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_TRUE(ReadFile(dir.File("solmek")) == original) << cancel;
  }
}

// Loading and saving must be an exact round trip, including bytes the form never shows, such as
// those behind the end of a shorter name.
TEST(Installer, SavingWithoutChangesKeepsEveryByte) {
  TempDir dir;
  std::string original = CopyProgram(kSolmek, dir.File("solmek"));
  TmuxSession s({kSolinst}, {.workingDirectory = dir.Path()});
  ASSERT_TRUE(s.WaitForText(kFormKeys));
  s.SendKeys({"F10"});
  ASSERT_TRUE(s.WaitForText(kSuccess));
  EXPECT_EQ(s.WaitForExit(), 0);
  std::string got = ReadFile(dir.File("solmek"));
  EXPECT_TRUE(got == original) << FirstDifference(original, got);
}

TEST(Installer, F2RestoresTheLoadedValues) {
  TempDir dir;
  std::string original = CopyProgram(kSolmek, dir.File("solmek"));
  TmuxSession s({kSolinst}, {.workingDirectory = dir.Path()});
  ASSERT_TRUE(s.WaitForText(kFormKeys));
  s.SendKeys({"C-y", "x.app", "Enter", "Enter", "+"});
  // Proves that the edits had reached the form before F2 is pressed; without it the later check
  // could pass on unchanged values.
  ASSERT_TRUE(s.WaitForText("Report Type Monthly"));
  s.SendKeys({"F2"});
  ASSERT_TRUE(s.WaitForText("Report Type Weekly"));
  // Read one column past the name, which shows that the restored text is painted over the whole of
  // x.app.
  EXPECT_EQ(s.StringAt(2, 30, 13), "PERSONAL.APP ");
  s.SendKeys({"F10"});
  ASSERT_TRUE(s.WaitForText(kSuccess));
  // The saved file shows that F2 restored the values themselves and not just their display.
  EXPECT_TRUE(ReadFile(dir.File("solmek")) == original);
}

// A calendar URL with a login in the program's defaults: the form shows its password masked
// and no part of it; saved with another field changed, the block keeps the URL whole.
TEST(Installer, APasswordInTheCalendarUrlIsMaskedAndKept) {
  TempDir dir;
  const std::string url = "https://alice:Qx7@Zk9@127.0.0.1:9/cal.ics";
  PatchedProgram(kSolmek, dir, [&url](DefaultsBlock& b) {
    b.SetString(defaults_offset::kCalendarFile, kFileNameCapacity, url);
  });
  TmuxSession s({kSolinst}, {.workingDirectory = dir.Path()});
  ASSERT_TRUE(s.WaitForText(kFormKeys));
  EXPECT_EQ(s.StringAt(2, 30, 40), "https://alice:***@127.0.0.1:9/cal.ics   ");
  s.SendKeys({"End", "Enter", "Enter", "+"});
  ASSERT_TRUE(s.WaitForText("Report Type Monthly"));
  for (const std::string& line : s.Screen()) {
    EXPECT_EQ(line.find("Qx7"), std::string::npos) << line;
    EXPECT_EQ(line.find("Zk9"), std::string::npos) << line;
  }
  s.SendKeys({"F10"});
  ASSERT_TRUE(s.WaitForText(kSuccess));
  EXPECT_EQ(s.WaitForExit(), 0);
  std::string bytes = ReadFile(dir.File("solmek"));
  EXPECT_EQ(BlockIn(bytes).CalendarFile(), url);
  EXPECT_EQ(BlockIn(bytes).ReportKindByte(), 2);
}

// The success message names the file written by its full path, wherever it was found: the
// current directory, the installer's own directory, an absolute or a relative PATH entry.
TEST(Installer, SuccessNamesTheChangedFile) {
  // Each case places a single solmek, and the installer starts in "work". Only the first case has
  // it there directly; the others depend on the installer's directory or on PATH.
  struct Case {
    const char* where;
    std::string program;   // where solmek lies, below the test's directory
    std::string pathList;  // PATH, "{dir}" standing for the test's directory
    bool ownCopy;          // solinst runs from a copy in the "tools" directory
  } cases[] = {
      {"current directory", "work/solmek", "/usr/bin:/bin", false},
      {"own directory", "tools/solmek", "/usr/bin:/bin", true},
      {"absolute PATH entry", "bin/solmek", "{dir}/bin:/usr/bin:/bin", false},
      {"relative PATH entry", "work/rel/solmek", "rel:/usr/bin:/bin", false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (const char* sub : {"bin", "tools", "work/rel"}) {
      std::filesystem::create_directories(dir.File(sub));
    }
    std::string original = CopyProgram(kSolmek, dir.File(c.program));
    std::string solinst = kSolinst;
    // The installer is copied next to solmek for this case alone, since PATH and the current
    // directory must not lead to it. Mode 0755 lets the terminal start the copy.
    if (c.ownCopy) {
      solinst = dir.File("tools/solinst");
      WriteFile(solinst, ReadFile(kSolinst));
      chmod(solinst.c_str(), 0755);
    }
    std::string pathList = c.pathList;
    // The placeholder is five characters long and is replaced only at the front of the list.
    if (pathList.starts_with("{dir}")) pathList.replace(0, 5, dir.Path());
    // 200 columns keep the full path on one row, because it is compared with a single screen row
    // below.
    TmuxSession s(
        {solinst},
        {.columns = 200, .workingDirectory = dir.File("work"), .env = {{"PATH", pathList}}});
    ASSERT_TRUE(s.WaitForText(kFormKeys)) << c.where;
    s.SendKeys({"Enter", "C-y", "week.rpt", "F10"});
    ASSERT_TRUE(s.WaitForText(kSuccess)) << c.where;
    EXPECT_EQ(s.WaitForExit(), 0) << c.where;
    std::vector<std::string> screen = s.Screen();
    auto success = std::find(screen.begin(), screen.end(), kSuccess);
    // Both checks are fatal because the row after the success line is read next, and it must
    // exist.
    ASSERT_NE(success, screen.end()) << c.where;
    ASSERT_NE(success + 1, screen.end()) << c.where;
    // The path is expected in full even where PATH holds just "rel", which is resolved against
    // "work".
    EXPECT_EQ(*(success + 1), "Program file changed: " + dir.File(c.program)) << c.where;
    EXPECT_FALSE(ReadFile(dir.File(c.program)) == original) << c.where;
  }
}

TEST(Installer, SolmekAlongPathIsPatchedThere) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("bin"));
  std::filesystem::create_directories(dir.File("work"));
  std::string original = CopyProgram(kSolmek, dir.File("bin/solmek"));
  // The current directory is "work", which holds no solmek, so the search has to go on to PATH.
  TmuxSession s({kSolinst}, {.workingDirectory = dir.File("work"),
                             .env = {{"PATH", dir.File("bin") + ":/usr/bin:/bin"}}});
  ASSERT_TRUE(s.WaitForText(kFormKeys));
  s.SendKeys({"Enter", "C-y", "week.rpt", "F10"});
  ASSERT_TRUE(s.WaitForText(kSuccess));
  EXPECT_EQ(s.WaitForExit(), 0);
  std::string want = original;
  BlockIn(want).SetString(defaults_offset::kOutputFile, kFileNameCapacity, "week.rpt");
  std::string got = ReadFile(dir.File("bin/solmek"));
  EXPECT_TRUE(got == want) << FirstDifference(want, got);
  // The change must be made in place, without leaving a copy in the current directory.
  EXPECT_FALSE(std::filesystem::exists(dir.File("work/solmek")));
}

TEST(Installer, HelpWindowsNeverCoverTheField) {
  TempDir dir;
  CopyProgram(kSolmek, dir.File("solmek"));
  TmuxSession s({kSolinst}, {.workingDirectory = dir.Path()});
  ASSERT_TRUE(s.WaitForText(kFormKeys));
  // The first field is on row 2, so its window opens in the lower half, on rows 16 to 23.
  s.SendKeys({"F1"});
  ASSERT_TRUE(s.WaitForText("Default Datafile Path & Filename"));
  EXPECT_NE(s.StringAt(16, 1, 80).find("Default Datafile Path & Filename"), std::string::npos);
  EXPECT_EQ(s.StringAt(16, 6, 1), "╔");
  EXPECT_EQ(s.StringAt(23, 6, 1), "╚");
  EXPECT_EQ(s.StringAt(24, 2, 78),
            "                 <ESC> or <Enter> Returns to Editing Defaults                 ");
  s.SendKeys({"Escape"});
  // The return to the form is recognised by F2, which the help window's key line does not have.
  ASSERT_TRUE(s.WaitForText("<F2> Restore Defaults"));
  EXPECT_EQ(s.StringAt(24, 2, 78),
            "   <F1> Help; <F2> Restore Defaults; <F10> Save & Exit; <ESC> Cancel & Exit   ");
  // Row 17 lay under the window, so this shows that the form is redrawn after closing.
  EXPECT_EQ(s.StringAt(17, 3, 40), "Resident Task File Location  RTM.DAT    ");

  // PageDown goes to the last field, on row 17. The window now takes rows 8 to 15 instead and ends
  // above the field.
  s.SendKeys({"PageDown", "F1"});
  ASSERT_TRUE(s.WaitForText("Default Resident Task Manager File"));
  EXPECT_NE(s.StringAt(8, 1, 80).find("Default Resident Task Manager File"), std::string::npos);
  EXPECT_EQ(s.StringAt(15, 6, 1), "╚");
  // Read while the window is still open: the field being explained stays visible.
  EXPECT_EQ(s.StringAt(17, 3, 40), "Resident Task File Location  RTM.DAT    ");
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForText("Page Length: 59"));
  // Row 8 held the window's title a moment ago and must show the form's text again.
  EXPECT_EQ(s.StringAt(8, 3, 24), "Message  Fore/Background");

  s.SendKeys({"Escape"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST(Installer, NumbersOutOfRangeAreRefused) {
  TempDir dir;
  std::string original = CopyProgram(kSolmek, dir.File("solmek"));
  TmuxSession s({kSolinst}, {.workingDirectory = dir.Path()});
  ASSERT_TRUE(s.WaitForText(kFormKeys));
  // Three Enters reach the period count. 400 is refused when Enter tries to leave the field, and
  // the cursor stays there.
  s.SendKeys({"Enter", "Enter", "Enter", "400", "Enter"});
  ASSERT_TRUE(s.WaitForText("Number is out of range."));
  s.SendKeys({"BSpace"});
  ASSERT_TRUE(s.WaitForText(kFormKeys));  // the message lasts until the next key
  // With the BSpace before, these make three deletions, 400 to 40 to 4 to nothing. An empty number
  // is refused by F10 too, with a different message.
  s.SendKeys({"BSpace", "BSpace", "F10"});
  ASSERT_TRUE(s.WaitForText("Invalid number format."));
  s.SendKeys({"7", "F10"});
  ASSERT_TRUE(s.WaitForText(kSuccess));
  std::string want = original;
  // Neither refused entry may leave a trace: the count 7 is the one change in the file.
  BlockIn(want).SetU16(defaults_offset::kPeriodCount, 7);
  EXPECT_TRUE(ReadFile(dir.File("solmek")) == want);
}

// One faulty solmek and the error expected for it. The line may end in a blank, which is cut off
// before the comparison.
struct ErrorCase {
  const char* name;
  std::string contents;  // of "solmek"; empty: no file
  std::string line;      // the line after "Error!"
};

TEST(Installer, ErrorScreens) {
  std::string program = ReadFile(kSolmek);
  // Cut 100 bytes after the 13-byte identification: the version can still be recognised, but the
  // block, which has fields beyond offset 300, is incomplete.
  std::string shortFile = program.substr(0, program.find(kId) + 13 + 100);
  std::string other = program;
  // The replacement has the same length, a length byte of 12 and twelve characters, so the rest of
  // the file keeps its place.
  other.replace(other.find(kId), kId.size(), std::string("\x0c") + "SOLMEK 1.03 ");
  ErrorCase cases[] = {
      {"none", "", "solmek not found in current directory or in current PATH"},
      {"other version", other, "Version Mismatch with SOLMEK 1.04 "},
      {"short", shortFile,
       "Cannot load the defaults from solmek: the file ends inside the defaults block"},
  };
  for (const ErrorCase& c : cases) {
    TempDir dir;
    if (!c.contents.empty()) WriteFile(dir.File("solmek"), c.contents);
    TmuxSession s({kSolinst}, {.workingDirectory = dir.Path()});
    // The exit status is 0 for errors too, so only the screen tells them from success.
    EXPECT_EQ(s.WaitForExit(), 0) << c.name;
    std::vector<std::string> screen = s.Screen();
    auto error = std::find(screen.begin(), screen.end(), "Error!");
    ASSERT_NE(error, screen.end()) << c.name;
    ASSERT_NE(error + 1, screen.end());
    // Screen rows come without blanks at the end, so the expected line is trimmed the same way.
    EXPECT_EQ(*(error + 1), c.line.substr(0, c.line.find_last_not_of(' ') + 1)) << c.name;
    // The row above "Error!" must be empty. The "?" makes the check fail, without reading before
    // the first row, when there is none above.
    EXPECT_EQ(error == screen.begin() ? "?" : *(error - 1), "") << c.name;
    for (const std::string& row : screen) EXPECT_EQ(row.find(kSuccess), std::string::npos);
    if (!c.contents.empty()) {
      EXPECT_TRUE(ReadFile(dir.File("solmek")) == c.contents) << c.name;
    }
  }
}

// A solmek in the current directory is the one meant: when it is no regular file, the error
// names it, and the solmek further along PATH is left alone. A FIFO is opened without
// waiting for a writer.
TEST(Installer, SolmekHereThatIsNoRegularFileIsAnError) {
  // Each make function receives the path "work/solmek" and puts something there that cannot be
  // patched.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    std::string line;
  } cases[] = {
      {"directory", [](const std::string& p) { std::filesystem::create_directory(p); },
       "Cannot open for reading and writing: solmek: Is a directory"},
      {"FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0644); },
       "Cannot open for reading and writing: solmek: not a regular file"},
      {"link to nothing", [](const std::string& p) { symlink("missing", p.c_str()); },
       "Cannot open for reading and writing: solmek: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::filesystem::create_directories(dir.File("bin"));
    std::filesystem::create_directories(dir.File("work"));
    std::string original = CopyProgram(kSolmek, dir.File("bin/solmek"));
    // A valid solmek already lies in "bin" and PATH leads to it, so an installer that searched on
    // would open the form instead of ending.
    c.make(dir.File("work/solmek"));
    TmuxSession s({kSolinst}, {.workingDirectory = dir.File("work"),
                               .env = {{"PATH", dir.File("bin") + ":/usr/bin:/bin"}}});
    EXPECT_EQ(s.WaitForExit(), 0);
    std::vector<std::string> screen = s.Screen();
    auto error = std::find(screen.begin(), screen.end(), "Error!");
    ASSERT_NE(error, screen.end());
    ASSERT_NE(error + 1, screen.end());
    EXPECT_EQ(*(error + 1), c.line);
    for (const std::string& row : screen) EXPECT_EQ(row.find(kSuccess), std::string::npos);
    // The copy along PATH must not be patched in place of the one here.
    EXPECT_TRUE(ReadFile(dir.File("bin/solmek")) == original);
  }
}

TEST(Installer, RunningSolmekIsNotPatched) {
  TempDir dir;
  std::string original = CopyProgram(kSolmek, dir.File("solmek"));
  CalendarBuilder().WriteTo(dir.File("PERSONAL.APP"));
  // solmek waits at a warning's key prompt while the installer tries to open it.
  TmuxSession running({dir.File("solmek"), "/Q", "/F", "x.rpt"}, {.workingDirectory = dir.Path()});
  // The prompt shows that the program is running and will stay so. Linux refuses to open a running
  // executable for writing, which gives the "Text file busy" below.
  ASSERT_TRUE(running.WaitForText("Press any key to continue..."));
  TmuxSession s({kSolinst}, {.workingDirectory = dir.Path()});
  EXPECT_EQ(s.WaitForExit(), 0);
  std::vector<std::string> screen = s.Screen();
  EXPECT_NE(std::find(screen.begin(), screen.end(),
                      "Cannot open for reading and writing: solmek: Text file busy"),
            screen.end());
  // Any key releases the waiting solmek, which must then finish normally in spite of the attempt.
  running.SendKeys({"x"});
  EXPECT_EQ(running.WaitForExit(), 0);
  EXPECT_TRUE(ReadFile(dir.File("solmek")) == original);
}

// A read-only program file is refused with the system's reason and left as it was; run as
// nobody when the tests run as root, who may write to a read-only file.
TEST(Installer, ReadOnlyFileIsNotPatched) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "no setpriv to drop root";
  TempDir dir;
  // Another user needs search permission on the directory to reach the file in it.
  chmod(dir.Path().c_str(), 0755);
  std::string original = CopyProgram(kSolmek, dir.File("solmek"));
  // Readable and executable for everyone but writable for no one, so opening for writing is what
  // fails.
  chmod(dir.File("solmek").c_str(), 0555);
  TmuxSession s(AsNobody({kSolinst}), {.workingDirectory = dir.Path()});
  EXPECT_EQ(s.WaitForExit(), 0);
  std::vector<std::string> screen = s.Screen();
  EXPECT_NE(std::find(screen.begin(), screen.end(),
                      "Cannot open for reading and writing: solmek: Permission denied"),
            screen.end());
  EXPECT_TRUE(ReadFile(dir.File("solmek")) == original);
}

}  // namespace
}  // namespace solmek::testing
