// The defaults form: its step routines, its fields over the block, the colour sample and the
// help topics.
#include "install/defaults_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "install/help_texts.h"
#include "tests/support/fake_form_screen.h"

namespace solmek {
namespace {

using testing::FakeFormScreen;

// Checks the form at three levels. The step routines run over tables of start value, step,
// resulting value and text. The form tests build the fields over a local copy of the shipped
// defaults, queue keys on a fake screen, let EditForm consume them and then compare bytes, cells
// and attributes. The byte array and the screen are declared before the fields, which refer to
// both, and the queued keys end with F10 so that EditForm returns. The last test ties the fields'
// topic numbers to the help texts.
TEST(StepRoutines, ReportKind) {
  struct Case {
    uint8_t from;
    int step;
    uint8_t to;
    const char* text;
  } cases[] = {
      {0, 0, 0, "Daily  "},  {1, 0, 1, "Weekly "},  {2, 0, 2, "Monthly"},
      {0, 1, 1, "Weekly "},  {1, 1, 2, "Monthly"},  {2, 1, 0, "Daily  "},
      {0, -1, 2, "Monthly"}, {2, -1, 1, "Weekly "}, {1, -1, 0, "Daily  "},
  };
  for (const Case& c : cases) {
    uint8_t v = c.from;
    EXPECT_EQ(StepReportKind(v, c.step), c.text) << int(c.from) << " " << c.step;
    EXPECT_EQ(v, c.to);
  }
}

// The same value is tried under both tops: 7 wraps to 0 with top 7 but goes on to 8 with top 15.
// The last case starts above its top, where a stored 12 must step forward to 0.
TEST(StepRoutines, Colours) {
  struct Case {
    uint8_t from;
    int step;
    uint8_t top;
    uint8_t to;
    const char* text;
  } cases[] = {
      {7, 1, 7, 0, "Black  "},    {0, -1, 7, 7, "Lt Gray"},   {15, 1, 15, 0, "Black  "},
      {0, -1, 15, 15, "BrWhite"}, {7, 1, 15, 8, "Gray   "},   {9, 0, 15, 9, "Lt Blue"},
      {10, 0, 15, 10, "LtGreen"}, {13, 0, 15, 13, "LtMagta"}, {12, -1, 15, 11, "Lt Cyan"},
      {13, 1, 15, 14, "Yellow "}, {5, 1, 7, 6, "Brown  "},    {12, 1, 7, 0, "Black  "},
  };
  for (const Case& c : cases) {
    uint8_t v = c.from;
    EXPECT_EQ(StepColour(v, c.step, c.top), c.text) << int(c.from) << " " << c.step;
    EXPECT_EQ(v, c.to);
  }
  // The names must fill the field's 7 columns, so that a shorter name leaves nothing of a longer
  // one behind it.
  for (uint8_t colour = 0; colour < 16; ++colour) EXPECT_EQ(ColourName(colour).size(), 7u);
}

TEST(StepRoutines, Switches) {
  for (int step : {1, -1}) {
    uint8_t v = 0;
    EXPECT_EQ(StepOnOff(v, step), "On ");
    EXPECT_EQ(v, 1);
    // A value other than 0 and 1 counts as on, and stepping has to bring it to a plain 0.
    v = 5;
    EXPECT_EQ(StepOnOff(v, step), "Off");
    EXPECT_EQ(v, 0);
    v = 1;
    EXPECT_EQ(StepTimeFormat(v, step), "24 Hr");
    // Continues from the 0 that the line before left in v, so the pair makes a full round.
    EXPECT_EQ(StepTimeFormat(v, step), "Am/Pm");
    EXPECT_EQ(v, 1);
  }
  // Showing must not tidy the value: 3 reads as on and stays 3.
  uint8_t v = 3;
  EXPECT_EQ(StepOnOff(v, 0), "On ");
  EXPECT_EQ(v, 3);
}

// Besides the wraps at both ends, the table covers times outside the choices. 6:00 is shown as it
// is, steps forward to 6:30 and steps back to 9:00; 14:00 steps forward to 7:00.
TEST(StepRoutines, DailyStartTime) {
  struct Case {
    int32_t from;
    int step;
    bool twelveHour;
    int32_t to;
    const char* text;
  } cases[] = {
      {28800, 0, true, 28800, "08:00a"},  {28800, 0, false, 28800, "08:00 "},
      {28800, 1, true, 30600, "08:30a"},  {32400, 1, true, 25200, "07:00a"},
      {25200, -1, true, 32400, "09:00a"}, {30600, -1, false, 28800, "08:00 "},
      {21600, 0, true, 21600, "06:00a"},  {21600, 1, true, 23400, "06:30a"},
      {21600, -1, true, 32400, "09:00a"}, {50400, 0, true, 50400, "02:00p"},
      {50400, 0, false, 50400, "14:00 "}, {50400, 1, false, 25200, "07:00 "},
  };
  for (const Case& c : cases) {
    int32_t v = c.from;
    EXPECT_EQ(StepStartTime(v, c.step, c.twelveHour), c.text) << c.from << " " << c.step;
    EXPECT_EQ(v, c.to);
  }
}

// The order of the fields, their places, prompts and help topics are pinned on the real
// terminal (InstallerKeys.TabWalksTheFieldsInOrder); here what the screen cannot show: the
// widths, the capacities behind them and the number ranges.
TEST(DefaultsForm, FieldSizesAndRanges) {
  DefaultsBytes bytes = ShippedDefaults();
  FakeFormScreen screen;
  std::vector<EntryField> fields = DefaultsFields(DefaultsBlock(bytes.data()), screen);
  struct Expected {
    const char* prompt;
    int row;
    // Width is what the screen shows and capacity what can be stored; they differ only for the
    // three file names.
    size_t width, capacity;
  } expected[] = {
      {"Appointment File Location", 2, 40, 79},
      {"Default Output Disk File ", 3, 40, 79},
      {"Report Type", 5, 7, 7},
      {"Days/Weeks/Months to Preview", 5, 3, 3},
      {"Standard Fore/Background", 7, 7, 7},
      {"/", 7, 7, 7},
      {"Message  Fore/Background", 8, 7, 7},
      {"/", 8, 7, 7},
      {"Printer Setup String", 10, 29, 29},
      {"Printer Termination String", 11, 29, 29},
      {"Page Length:", 11, 3, 3},
      {"Time Format", 13, 5, 5},
      {"Daily Start Time", 13, 6, 6},
      {"Print End Time", 13, 3, 3},
      {"Video Max", 15, 3, 3},
      {"Print Notes", 15, 3, 3},
      {"Use Line Draw", 15, 3, 3},
      {"Resident Task File Location", 17, 40, 79},
  };
  ASSERT_EQ(fields.size(), std::size(expected));
  for (const Expected& e : expected) {
    // The prompt alone is not enough to find a field, because "/" stands on both row 7 and row 8.
    auto f = std::find_if(fields.begin(), fields.end(), [&](const EntryField& field) {
      return field.prompt == e.prompt && field.row == e.row;
    });
    ASSERT_NE(f, fields.end()) << e.prompt;
    EXPECT_EQ(f->width, e.width) << e.prompt;
    // The builders make the picture one character long per character of capacity, so its size
    // shows the limit on input.
    EXPECT_EQ(f->picture.size(), e.capacity) << e.prompt;
  }
  // Positions 3 and 10 are the two number fields, so adding or moving a field before them changes
  // these indexes.
  EXPECT_EQ(fields[3].minimum, 1);
  EXPECT_EQ(fields[3].maximum, 365);
  EXPECT_EQ(fields[10].minimum, 0);
  EXPECT_EQ(fields[10].maximum, 999);
  EXPECT_EQ(fields.back().helpTopic, kTaskFileHelpTopic);
}

TEST(DefaultsForm, ShowsTheShippedValues) {
  DefaultsBytes bytes = ShippedDefaults();
  FakeFormScreen screen;
  std::vector<EntryField> fields = DefaultsFields(DefaultsBlock(bytes.data()), screen);
  std::vector<std::string> shown;
  for (const EntryField& f : fields) {
    // Step 0 asks a choice for its text without moving it.
    if (f.kind == EntryField::Kind::kChoice) shown.push_back(f.step(0));
    if (f.kind == EntryField::Kind::kText) shown.push_back(f.getText());
    if (f.kind == EntryField::Kind::kNumber) shown.push_back(std::to_string(f.getNumber()));
  }
  EXPECT_EQ(shown,
            (std::vector<std::string>{"PERSONAL.APP", "PERSONAL.RPT", "Weekly ", "1", "BrWhite",
                                      "Blue   ", "Black  ", "Lt Gray", "", "", "59", "Am/Pm",
                                      "08:00a", "Off", "Off", "On ", "Off", "RTM.DAT"}));
  // Reading the fields must leave the block alone, although the start time stores its value back
  // even on step 0.
  EXPECT_EQ(bytes, ShippedDefaults());
}

TEST(DefaultsForm, EditingChangesOnlyTheEditedFields) {
  DefaultsBytes bytes = ShippedDefaults();
  bytes[258] = 0xA5;  // reserved bytes and TasksFirst travel through
  bytes[defaults_offset::kTasksFirst] = 0;
  // The length byte comes first and the 12 characters of PERSONAL.APP follow, so offset 13 is the
  // first byte behind the name.
  bytes[defaults_offset::kCalendarFile + 13] = 'Q';  // behind the name's length
  // Copied after the odd bytes are planted, so the final comparison also covers bytes that no
  // field edits.
  DefaultsBytes expected = bytes;
  DefaultsBlock want(expected.data());
  // The wanted values are set through the block directly, without the form, for the keys below to
  // arrive at the same bytes.
  want.SetString(defaults_offset::kCalendarFile, 79, "cal/my.app");
  want.SetByte(defaults_offset::kReportKind, 2);
  want.SetByte(defaults_offset::kMessageBack, 0);
  want.SetU16(defaults_offset::kPageLength, 66);
  want.SetI32(defaults_offset::kDailyStartTime, 25200);
  want.SetString(defaults_offset::kPrinterSetup, 29, "Esc(s12H");

  FakeFormScreen screen;
  std::vector<EntryField> fields = DefaultsFields(DefaultsBlock(bytes.data()), screen);
  FormOptions options;
  options.exitCommands = {{kKeyF10, true}};
  // Ctrl-Y empties the field first, so that the stored name is only what is typed next.
  screen.Keys({kKeyCtrlY});
  screen.Type("cal/my.app");
  // The two Enters go from the calendar file past the output file to the report type, field 2.
  screen.Keys({kKeyEnter, kKeyEnter});
  screen.Type("--");  // Weekly, Daily, Monthly
  // Five Enters lead from field 2 to field 7, the message background, passing four fields
  // unchanged.
  screen.Keys({kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter});
  screen.Type("+");  // message background 7 -> 0
  screen.Keys({kKeyEnter});
  screen.Type("Esc(s12H");
  screen.Keys({kKeyEnter, kKeyEnter});
  screen.Type("66");
  // From the page length, field 10, past the time format to the start time, field 12.
  screen.Keys({kKeyEnter, kKeyEnter});
  screen.Type("+++");  // 8:00, 8:30, 9:00, 7:00
  screen.Keys({kKeyF10});
  FormResult r = EditForm(screen, fields, options);
  EXPECT_FALSE(r.cancelled);
  // A key left over would mean that the form ended before the whole script was played.
  EXPECT_EQ(screen.KeysLeft(), 0u);
  // Comparing byte by byte names the offset of a stray write, which a comparison of whole arrays
  // would not.
  for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], expected[i]) << "offset " << i;
  // The cells are checked as well as the bytes, since a step has to redraw its own field. The time
  // ends in "a" because the shipped format is Am/Pm.
  EXPECT_EQ(screen.At(13, 39, 6), "07:00a");
  EXPECT_EQ(screen.At(8, 38, 7), "Black  ");
}

// The three file names take any UTF-8 name and store its bytes; the printer strings stay
// CP437 bytes, where a character CP437 lacks is refused.
TEST(DefaultsForm, FileNamesTakeUtf8) {
  DefaultsBytes bytes = ShippedDefaults();
  FakeFormScreen screen;
  std::vector<EntryField> fields = DefaultsFields(DefaultsBlock(bytes.data()), screen);
  FormOptions options;
  options.exitCommands = {{kKeyF10, true}};
  screen.Keys({kKeyCtrlY});
  screen.TypeUtf8("Kalender-Zoë.APP");
  screen.Keys({kKeyEnter, kKeyCtrlY});
  screen.TypeUtf8("Отчёт.rpt");
  // PgDn goes to the last field, the task file, and PgUp below returns to the first.
  screen.Keys({kKeyPgDn, kKeyCtrlY});
  screen.TypeUtf8("日本.DAT");
  screen.Keys({kKeyPgUp});
  // Eight Enters from field 0 reach field 8, the printer setup string.
  for (int i = 0; i < 8; ++i) screen.Keys({kKeyEnter});
  screen.TypeUtf8("Ж");  // the printer setup string
  screen.Keys({kKeyF10});
  EditForm(screen, fields, options);
  DefaultsView view(bytes.data());
  EXPECT_EQ(view.CalendarFile(), "Kalender-Zo\xC3\xAB.APP");
  EXPECT_EQ(view.OutputFile(), "Отчёт.rpt");
  EXPECT_EQ(view.TaskFile(), "日本.DAT");
  // The name has 16 characters, but its "ë" takes two bytes in UTF-8, which makes 17.
  EXPECT_EQ(bytes[defaults_offset::kCalendarFile], 17);  // bytes, not characters
  EXPECT_EQ(view.PrinterSetup(), "");
  // Exactly one beep: the refused character in the printer string caused it, and the three UTF-8
  // names caused none.
  EXPECT_EQ(screen.Beeps(), 1);
  EXPECT_EQ(screen.Cells(2, 30, 16), "Kalender-Zoë.APP");
}

// A calendar on a server with its login: the field shows the password masked, on the screen
// and to the editor; the block keeps it when the field is left alone, when the rest of the URL
// is edited and when F2's loaded values come back; a password typed in its place is stored.
TEST(DefaultsForm, APasswordIsMaskedAndKept) {
  const std::string url = "https://alice:Qx7@Zk9@host/cal.ics";
  struct Case {
    const char* what;
    std::vector<KeyWord> keys;
    std::string typed;
    std::string stored;
  } cases[] = {
      {"left alone", {kKeyEnd, kKeyEnter}, "", url},
      {"path edited",
       {kKeyEnd, kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyBackspace,
        kKeyBackspace, kKeyBackspace},
       "team.ics",
       "https://alice:Qx7@Zk9@host/team.ics"},
      {"typed anew", {kKeyCtrlY}, "https://bob:n3w@pw@host/x", "https://bob:n3w@pw@host/x"},
  };
  for (const Case& c : cases) {
    DefaultsBytes bytes = ShippedDefaults();
    DefaultsBlock(bytes.data()).SetString(defaults_offset::kCalendarFile, kFileNameCapacity, url);
    FakeFormScreen screen;
    std::vector<EntryField> fields = DefaultsFields(DefaultsBlock(bytes.data()), screen);
    EXPECT_EQ(fields[0].getText(), "https://alice:***@host/cal.ics");
    FormOptions options;
    options.exitCommands = {{kKeyF10, true}};
    for (KeyWord k : c.keys) screen.Keys({k});
    screen.Type(c.typed);
    screen.Keys({kKeyF10});
    EditForm(screen, fields, options);
    EXPECT_EQ(DefaultsView(bytes.data()).CalendarFile(), c.stored) << c.what;
    for (int row = 1; row <= FakeFormScreen::kRows; ++row) {
      std::string line = screen.Cells(row, 1, FakeFormScreen::kColumns);
      for (const char* part : {"Qx7", "Zk9"}) {
        EXPECT_EQ(line.find(part), std::string::npos) << c.what << ": " << line;
      }
    }
  }
}

TEST(DefaultsForm, ColourSampleFollowsEveryColourChange) {
  DefaultsBytes bytes = ShippedDefaults();
  FakeFormScreen screen;
  std::vector<EntryField> fields = DefaultsFields(DefaultsBlock(bytes.data()), screen);
  FormOptions options;
  options.exitCommands = {{kKeyF10, true}};
  // No colour is stepped in this run; the box checked below comes from the step 0 calls that show
  // the colour fields.
  screen.Keys({kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter});  // to the standard text colour
  screen.Keys({kKeyF10});
  EditForm(screen, fields, options);
  EXPECT_EQ(screen.At(6, 48, 27),
            "\xDA\xC4\xC4\xC4\xC4\xC4 Color Samples \xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(screen.At(7, 49, 25), "Normal Calendar Data     ");
  EXPECT_EQ(screen.At(8, 49, 25), "Press any Key to Continue");
  EXPECT_EQ(screen.At(9, 48, 1), "\xC0");
  EXPECT_EQ(screen.AttributeAt(6, 48), 0x1F);
  EXPECT_EQ(screen.AttributeAt(7, 49), 0x1F);  // white on blue as shipped
  EXPECT_EQ(screen.AttributeAt(8, 49), 0x70);  // black on light grey

  // The steps build on each other in one block. The standard pair goes from 0x1F to 0x1E as text
  // 15 becomes 14, then to 0x2E as background 1 becomes 2. The message pair goes from 0x70 to 0x71
  // and then 0x61.
  struct Step {
    size_t field;
    const char* keys;
    int row;
    uint8_t attribute;
  } steps[] = {
      {4, "-", 7, 0x1E},
      {5, "+", 7, 0x2E},
      {6, "+", 8, 0x71},
      {7, "-", 8, 0x61},
  };
  for (const Step& s : steps) {
    screen.Type(s.keys);
    screen.Keys({kKeyF10});
    // The last argument starts the editor in the field under test, so no Enters are needed to
    // reach it.
    EditForm(screen, fields, options, s.field);
    // Column 60 lies inside the sample text on both rows, clear of the frame, whose colour is
    // fixed.
    EXPECT_EQ(screen.AttributeAt(s.row, 60), s.attribute) << s.field;
  }
}

TEST(HelpTopics, EveryTopicHasItsTitleAndFitsItsWindow) {
  const char* titles[] = {"Default Datafile Path & Filename",
                          "Default Output Disk File Name",
                          "Default Report Type",
                          "Default Days/Weeks/Months to Preview ",
                          "Default Screen Colors ",
                          "Print Initialization / Termination Strings ",
                          "Default Print Page Length ",
                          "Default Daily Start Time",
                          "Default Time Format",
                          "Default Video Max",
                          "Print Note Option ",
                          "Use Line Draw ",
                          "Default Resident Task Manager File ",
                          "Print End Times Option"};
  for (int topic = 1; topic <= 14; ++topic) {
    const HelpTopic* t = FindHelpTopic(topic);
    ASSERT_NE(t, nullptr) << topic;
    // Titles are compared exactly, including the blank that some of them end in.
    EXPECT_EQ(t->title, titles[topic - 1]);
    EXPECT_FALSE(t->lines.empty());
    EXPECT_LE(t->lines.size(), kHelpLines) << topic;
    // Size counts bytes, which equals columns as long as the texts stay plain ASCII.
    for (std::string_view line : t->lines) EXPECT_LE(line.size(), kHelpColumns) << line;
  }
  // The numbers just outside 1 to 14 have to give null and not a neighbouring topic.
  EXPECT_EQ(FindHelpTopic(0), nullptr);
  EXPECT_EQ(FindHelpTopic(15), nullptr);
  // Every field's topic exists.
  DefaultsBytes bytes = ShippedDefaults();
  FakeFormScreen screen;
  for (const EntryField& f : DefaultsFields(DefaultsBlock(bytes.data()), screen)) {
    // This catches a field whose topic number has no help text, for which the help key could only
    // beep.
    EXPECT_NE(FindHelpTopic(f.helpTopic), nullptr) << f.prompt;
  }
}

}  // namespace
}  // namespace solmek
