// The installer's keys on a real terminal: each key sequence as tmux sends it, and what it
// does to the form, a field or the program file.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "tests/support/patched_program.h"
#include "tests/support/program_runner.h"
#include "tests/support/tmux_session.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;
const std::string kSolinst = SOLINST_BINARY;
const std::string kFormKeys = "<F1> Help; <F10> Save & Exit; <ESC> Cancel & Exit";
const std::string kHelpKeys = "<ESC> or <Enter> Returns to Editing Defaults";
const std::string kSuccess = "Defaults successfully installed for SOLMEK 1.04";
const std::string kCancelled = "VEDNIX Installation Cancelled";

// Polls `done` until it holds or five seconds have passed.
bool Eventually(const std::function<bool()>& done) {
  for (int waited = 0; waited <= 5000; waited += 50) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// The cursor's place as "row,column", both from 1.
std::string Cursor(TmuxSession& s) {
  std::string place = s.Format("#{cursor_y} #{cursor_x}");
  size_t blank = place.find(' ');
  if (blank == std::string::npos) return place;
  return std::to_string(std::stoi(place.substr(0, blank)) + 1) + "," +
         std::to_string(std::stoi(place.substr(blank + 1)) + 1);
}

std::string Place(int row, int column) {
  return std::to_string(row) + "," + std::to_string(column);
}

enum class Ending : uint8_t { kStaysInTheForm, kSaved, kCancelled };

struct KeyCase {
  const char* name;
  std::vector<std::string> keys;  // tmux key names, sent into the form on its first field
  /// The terminal the installer is told it runs on. tmux sends its own sequences for the
  /// keys (Home as ESC [ 1 ~), which are those of tmux-256color; with xterm-256color the
  /// keys are sent as xterm's sequences (Home as ESC O H), typed literally.
  std::string term = "tmux-256color";
  int cursorRow = 0;  // where the cursor stands afterwards (0: not checked)
  int cursorColumn = 0;
  std::string calendarField;  // the first field's 13 columns afterwards (empty: not checked)
  std::string shown;          // a text on the screen afterwards
  Ending ending = Ending::kStaysInTheForm;
  std::string storedCalendarFile;  // with kSaved: the calendar file name in the program file
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// The form opens on the appointment file field (row 2, column 30) holding "PERSONAL.APP",
// the cursor on its first character, in insert mode.
const KeyCase kKeyCases[] = {
    {.name = "Down", .keys = {"Down"}, .cursorRow = 3, .cursorColumn = 30},
    {.name = "Up", .keys = {"Up"}, .cursorRow = 17, .cursorColumn = 32},
    {.name = "DownDownUp", .keys = {"Down", "Down", "Up"}, .cursorRow = 3, .cursorColumn = 30},
    {.name = "Tab", .keys = {"Tab"}, .cursorRow = 3, .cursorColumn = 30},
    {.name = "ShiftTab", .keys = {"BTab"}, .cursorRow = 17, .cursorColumn = 32},
    {.name = "PageDown", .keys = {"PageDown"}, .cursorRow = 17, .cursorColumn = 32},
    {.name = "PageUp", .keys = {"Down", "Down", "PageUp"}, .cursorRow = 2, .cursorColumn = 30},
    {.name = "Right",
     .keys = {"Right", "Right", "x"},
     .cursorRow = 2,
     .cursorColumn = 33,
     .calendarField = "PExRSONAL.APP"},
    {.name = "Left",
     .keys = {"End", "Left", "x"},
     .cursorRow = 2,
     .cursorColumn = 42,
     .calendarField = "PERSONAL.APxP"},
    {.name = "End", .keys = {"End", "x"}, .calendarField = "PERSONAL.APPx"},
    {.name = "Home",
     .keys = {"End", "Home", "x"},
     .cursorRow = 2,
     .cursorColumn = 31,
     .calendarField = "xPERSONAL.APP"},
    {.name = "Backspace", .keys = {"Right", "BSpace"}, .calendarField = "ERSONAL.APP  "},
    {.name = "BackspaceAtTheEnd", .keys = {"End", "BSpace"}, .calendarField = "PERSONAL.AP  "},
    {.name = "Delete", .keys = {"Right", "DC"}, .calendarField = "PRSONAL.APP  "},
    {.name = "InsertTogglesOverwrite", .keys = {"IC", "x"}, .calendarField = "xERSONAL.APP "},
    {.name = "InsertTwiceInserts", .keys = {"IC", "IC", "x"}, .calendarField = "xPERSONAL.APP"},
    {.name = "F1", .keys = {"F1"}, .shown = "Default Datafile Path & Filename"},
    {.name = "F1ThenEscape",
     .keys = {"F1", "Escape"},
     .cursorRow = 2,
     .cursorColumn = 30,
     .shown = "<F1> Help; <F2> Restore Defaults; <F10> Save & Exit; <ESC> Cancel & Exit"},
    {.name = "F2",
     .keys = {"DC", "Enter", "F2"},
     .calendarField = "PERSONAL.APP ",
     .shown = "PERSONAL.APP"},
    {.name = "Enter",
     .keys = {"DC", "Enter"},
     .cursorRow = 3,
     .cursorColumn = 30,
     .calendarField = "ERSONAL.APP  "},
    {.name = "F10",
     .keys = {"DC", "F10"},
     .shown = kSuccess,
     .ending = Ending::kSaved,
     .storedCalendarFile = "ERSONAL.APP"},
    {.name = "F10AfterF2",
     .keys = {"DC", "Enter", "F2", "F10"},
     .shown = kSuccess,
     .ending = Ending::kSaved,
     .storedCalendarFile = "PERSONAL.APP"},
    {.name = "Escape", .keys = {"DC", "Escape"}, .shown = kCancelled, .ending = Ending::kCancelled},
    // The same editing keys as an xterm sends them in keypad mode.
    {.name = "XtermRight",
     .keys = {"\x1bOC", "\x1bOC", "x"},
     .term = "xterm-256color",
     .calendarField = "PExRSONAL.APP"},
    {.name = "XtermLeft",
     .keys = {"\x1bOF", "\x1bOD", "x"},
     .term = "xterm-256color",
     .calendarField = "PERSONAL.APxP"},
    {.name = "XtermEnd",
     .keys = {"\x1bOF", "x"},
     .term = "xterm-256color",
     .calendarField = "PERSONAL.APPx"},
    {.name = "XtermHome",
     .keys = {"\x1bOF", "\x1bOH", "x"},
     .term = "xterm-256color",
     .calendarField = "xPERSONAL.APP"},
    {.name = "XtermDelete",
     .keys = {"\x1b[3~"},
     .term = "xterm-256color",
     .calendarField = "ERSONAL.APP  "},
    {.name = "XtermDown",
     .keys = {"\x1bOB"},
     .term = "xterm-256color",
     .cursorRow = 3,
     .cursorColumn = 30},
    {.name = "XtermF1",
     .keys = {"\x1bOP"},
     .term = "xterm-256color",
     .shown = "Default Datafile Path & Filename"},
};

class InstallerKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(InstallerKey, HasItsEffect) {
  const KeyCase& c = GetParam();
  TempDir dir;
  const std::string original = CopyProgram(kSolmek, dir.File("solmek"));
  TmuxSession s({kSolinst}, {.workingDirectory = dir.Path(), .env = {{"TERM", c.term}}});
  ASSERT_TRUE(s.WaitForText(kFormKeys));
  ASSERT_TRUE(Eventually([&] { return Cursor(s) == Place(2, 30); })) << Cursor(s);
  for (const std::string& key : c.keys) {
    if (c.term == "xterm-256color" && key.starts_with("\x1b")) {
      s.SendText(key);
    } else {
      s.SendKeys({key});
    }
  }

  if (!c.shown.empty()) {
    EXPECT_TRUE(s.WaitForText(c.shown)) << c.shown;
  }
  if (!c.calendarField.empty()) {
    EXPECT_TRUE(Eventually([&] { return s.StringAt(2, 30, 13) == c.calendarField; }))
        << "shown: \"" << s.StringAt(2, 30, 13) << "\"";
  }
  if (c.cursorRow != 0) {
    EXPECT_TRUE(Eventually([&] { return Cursor(s) == Place(c.cursorRow, c.cursorColumn); }))
        << "cursor at " << Cursor(s);
  }
  switch (c.ending) {
    case Ending::kStaysInTheForm:
      EXPECT_FALSE(s.WaitForExit(200).has_value());
      // Esc closes a help window first, then leaves the form.
      for (int i = 0; i < 2 && !s.WaitForText(kCancelled, 300); ++i) s.SendKeys({"Escape"});
      EXPECT_TRUE(s.WaitForText(kCancelled));
      EXPECT_EQ(s.WaitForExit(), 0);
      EXPECT_TRUE(ReadFile(dir.File("solmek")) == original);
      break;
    case Ending::kSaved: {
      EXPECT_EQ(s.WaitForExit(), 0);
      std::string want = original;
      BlockIn(want).SetString(defaults_offset::kCalendarFile, kFileNameCapacity,
                              c.storedCalendarFile);
      EXPECT_TRUE(ReadFile(dir.File("solmek")) == want);
      break;
    }
    case Ending::kCancelled:
      EXPECT_EQ(s.WaitForExit(), 0);
      EXPECT_TRUE(ReadFile(dir.File("solmek")) == original);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, InstallerKey, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Tab walks the 18 fields in their order and wraps round; on each the cursor stands at the
// field, its prompt is in place and F1 opens the field's help topic.
TEST(InstallerKeys, TabWalksTheFieldsInOrder) {
  struct Field {
    const char* prompt;
    int promptRow, promptColumn, row, column;
    const char* helpTitle;
  } fields[] = {
      {"Appointment File Location", 2, 3, 2, 30, "Default Datafile Path & Filename"},
      {"Default Output Disk File ", 3, 3, 3, 30, "Default Output Disk File Name"},
      {"Report Type", 5, 3, 5, 15, "Default Report Type"},
      {"Days/Weeks/Months to Preview", 5, 30, 5, 24, "Default Days/Weeks/Months to Preview"},
      {"Standard Fore/Background", 7, 3, 7, 30, "Default Screen Colors"},
      {"/", 7, 37, 7, 38, "Default Screen Colors"},
      {"Message  Fore/Background", 8, 3, 8, 30, "Default Screen Colors"},
      {"/", 8, 37, 8, 38, "Default Screen Colors"},
      {"Printer Setup String", 10, 3, 10, 30, "Print Initialization / Termination Strings"},
      {"Printer Termination String", 11, 3, 11, 30, "Print Initialization / Termination Strings"},
      {"Page Length:", 11, 61, 11, 74, "Default Print Page Length"},
      {"Time Format", 13, 3, 13, 15, "Default Time Format"},
      {"Daily Start Time", 13, 22, 13, 39, "Default Daily Start Time"},
      {"Print End Time", 13, 47, 13, 62, "Print End Times Option"},
      {"Video Max", 15, 3, 15, 15, "Default Video Max"},
      {"Print Notes", 15, 22, 15, 35, "Print Note Option"},
      {"Use Line Draw", 15, 47, 15, 62, "Use Line Draw"},
      {"Resident Task File Location", 17, 3, 17, 32, "Default Resident Task Manager File"},
  };
  TempDir dir;
  const std::string original = CopyProgram(kSolmek, dir.File("solmek"));
  TmuxSession s({kSolinst}, {.workingDirectory = dir.Path(), .env = {{"TERM", "tmux-256color"}}});
  ASSERT_TRUE(s.WaitForText(kFormKeys));
  for (const Field& f : fields) {
    SCOPED_TRACE(f.prompt);
    EXPECT_TRUE(Eventually([&] { return Cursor(s) == Place(f.row, f.column); }))
        << "cursor at " << Cursor(s);
    EXPECT_EQ(s.StringAt(f.promptRow, f.promptColumn, std::string(f.prompt).size()), f.prompt);
    // The help window's top border carries the topic's title: row 16, or row 8 while the
    // last line of the form is edited.
    const int helpTop = f.row == 17 ? 8 : 16;
    s.SendKeys({"F1"});
    EXPECT_TRUE(Eventually([&] {
      return s.StringAt(helpTop, 1, 80).find(f.helpTitle) != std::string::npos;
    })) << s.StringAt(helpTop, 1, 80);
    s.SendKeys({"Escape"});
    EXPECT_TRUE(Eventually([&] { return !s.WaitForText(kHelpKeys, 0); }));
    s.SendKeys({"Tab"});
  }
  EXPECT_TRUE(Eventually([&] { return Cursor(s) == Place(2, 30); })) << "cursor at " << Cursor(s);
  s.SendKeys({"BTab"});
  EXPECT_TRUE(Eventually([&] { return Cursor(s) == Place(17, 32); })) << "cursor at " << Cursor(s);
  s.SendKeys({"Escape"});
  EXPECT_TRUE(s.WaitForText(kCancelled));
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_TRUE(ReadFile(dir.File("solmek")) == original);
}

}  // namespace
}  // namespace solmek::testing
