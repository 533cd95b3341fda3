// The installer's file name fields on a real terminal: UTF-8 names typed in, shown in their
// columns, stored as their bytes, and the report program opening the file so named.
#include <gtest/gtest.h>

#include "common/defaults_block.h"
#include "tests/support/calendar_builder.h"
#include "tests/support/patched_program.h"
#include "tests/support/program_runner.h"
#include "tests/support/tmux_session.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;
const std::string kSolinst = SOLINST_BINARY;
const std::string kFormKeys = "<F1> Help; <F10> Save & Exit; <ESC> Cancel & Exit";
const std::string kSuccess = "Defaults successfully installed for SOLMEK 1.04";

std::string CursorPlace(TmuxSession& s) { return s.Format("#{cursor_y},#{cursor_x}"); }

TEST(InstallerNames, Utf8NamesAreTypedStoredAndOpened) {
  TempDir dir;
  std::string original = CopyProgram(kSolmek, dir.File("solmek"));
  TmuxSession s({kSolinst}, {.workingDirectory = dir.Path()});
  ASSERT_TRUE(s.WaitForText(kFormKeys));

  // The calendar file: a Latin name with a character of two bytes.
  s.SendKeys({"C-y"});
  s.SendText("Kalender-Zoë.APP");
  ASSERT_TRUE(s.WaitForText("Kalender-Zoë.APP"));
  EXPECT_EQ(s.StringAt(2, 30, 17), "Kalender-Zoë.APP ");
  EXPECT_EQ(CursorPlace(s), "1,45");  // behind the 16 columns (counted from 0)

  // The output file: wide characters take two columns each, and Backspace takes one whole.
  s.SendKeys({"Enter", "C-y"});
  s.SendText("日本語x.rpt");
  s.SendKeys({"Left", "Left", "Left", "Left", "BSpace"});
  s.SendText("Ж");
  ASSERT_TRUE(s.WaitForText("日本語Ж.rpt"));
  // The cursor behind Ж: three wide characters and Ж are 7 columns.
  EXPECT_EQ(CursorPlace(s), "2,36");

  // The task file: Cyrillic.
  s.SendKeys({"PageDown", "C-y"});
  s.SendText("Задачи.DAT");
  ASSERT_TRUE(s.WaitForText("Задачи.DAT"));
  s.SendKeys({"F10"});
  ASSERT_TRUE(s.WaitForText(kSuccess));
  EXPECT_EQ(s.WaitForExit(), 0);

  // The block holds the names' UTF-8 bytes, their lengths in bytes.
  std::string want = original;
  DefaultsBlock b = BlockIn(want);
  b.SetString(defaults_offset::kCalendarFile, kFileNameCapacity, "Kalender-Zo\xC3\xAB.APP");
  b.SetString(defaults_offset::kOutputFile, kFileNameCapacity,
              "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xD0\x96.rpt");
  b.SetString(defaults_offset::kTaskFile, kFileNameCapacity,
              "\xD0\x97\xD0\xB0\xD0\xB4\xD0\xB0\xD1\x87\xD0\xB8.DAT");
  std::string got = ReadFile(dir.File("solmek"));
  EXPECT_TRUE(got == want);
  EXPECT_EQ(static_cast<uint8_t>(BlockIn(got).Bytes()[defaults_offset::kCalendarFile]), 17);

  // The patched copy reads the calendar so named without /C and writes the default output
  // file so named.
  CalendarBuilder()
      .Add(DayRecord{.year = 1995, .month = 5, .day = 14, .text = "Zoe's party"})
      .WriteTo(dir.File("Kalender-Zoë.APP"));
  const RunOptions on14May{.workingDirectory = dir.Path(), .fakeTime = "1995-05-14 08:30:00"};
  ProgramRun r = RunProgram(dir.File("solmek"), {"/D", "/F"}, on14May);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::string report = ReadFile(dir.File("日本語Ж.rpt"));
  EXPECT_NE(report.find("Zoe's party"), std::string::npos) << report.substr(0, 800);
}

// The case-insensitive fallback of the file search folds ASCII letters only: a name typed
// in other case still finds the file, its other characters must match byte for byte.
TEST(InstallerNames, CaseFallbackFoldsAsciiLettersOnly) {
  TempDir dir;
  CalendarBuilder()
      .Add(DayRecord{.year = 1995, .month = 5, .day = 14, .text = "Zoe's party"})
      .WriteTo(dir.File("Kalender-Zoë.APP"));
  const RunOptions on14May{.workingDirectory = dir.Path(), .fakeTime = "1995-05-14 08:30:00"};
  struct Case {
    std::string name;
    int exitCode;
  };
  const Case cases[] = {
      {"kalender-zoë.app", 0},
      {"KALENDER-ZOë.APP", 0},
      {"KALENDER-ZOË.APP", 1},  // Ë is not ë's byte
      {"Kalender-Zoe.APP", 1},
  };
  for (const Case& c : cases) {
    std::string program = PatchedProgram(kSolmek, dir, [&](DefaultsBlock& block) {
      block.SetString(defaults_offset::kCalendarFile, kFileNameCapacity, c.name);
    });
    ProgramRun r = RunProgram(program, {"/D", "/F", "out.rpt"}, on14May);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name << "\n" << r.err;
  }
}

}  // namespace
}  // namespace solmek::testing
