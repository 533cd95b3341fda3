// The entry-screen editor on a test screen.
#include "platform/terminal/entry_form.h"

#include <gtest/gtest.h>

#include "tests/support/fake_form_screen.h"
#include "tests/support/width_cases.h"

namespace solmek {
namespace {

using testing::FakeFormScreen;

// A small form over plain values: a long text, a capitals text, a number and a choice.
struct Form {
  std::string name = "first.app";
  std::string upper;
  long count = 5;
  int choice = 0;
  std::vector<std::string> messages;
  std::vector<int> helped;
  std::vector<EntryField> fields;
  FormOptions options;

  Form() {
    EntryField text;
    text.kind = EntryField::Kind::kText;
    text.prompt = "Name";
    text.promptRow = 2;
    text.promptColumn = 3;
    text.row = 2;
    text.column = 30;
    text.width = 40;
    text.picture = std::string(79, 'X');
    text.helpTopic = 1;
    text.getText = [this] { return name; };
    text.setText = [this](const std::string& t) { name = t; };
    fields.push_back(text);

    EntryField caps = text;
    caps.row = 3;
    caps.width = 10;
    caps.picture = std::string(10, '!');
    caps.helpTopic = 0;
    caps.getText = [this] { return upper; };
    caps.setText = [this](const std::string& t) { upper = t; };
    fields.push_back(caps);

    EntryField number;
    number.kind = EntryField::Kind::kNumber;
    number.row = 5;
    number.column = 24;
    number.width = 3;
    number.picture = "999";
    number.minimum = 1;
    number.maximum = 365;
    number.getNumber = [this] { return count; };
    number.setNumber = [this](long v) { count = v; };
    fields.push_back(number);

    EntryField pick;
    pick.kind = EntryField::Kind::kChoice;
    pick.row = 7;
    pick.column = 30;
    pick.width = 3;
    pick.picture = "XXX";
    pick.step = [this](int step) {
      choice = (choice + step + 3) % 3;
      return std::string("ABC").substr(static_cast<size_t>(choice), 1) + "  ";
    };
    fields.push_back(pick);

    options.exitCommands = {{kKeyF10, true}, {kKeyF2, false}};
    options.help = [this](int topic) { helped.push_back(topic); };
    options.showMessage = [this](std::string_view m) { messages.emplace_back(m); };
    options.clearMessage = [] {};
    options.outOfRange = "Number is out of range.";
    options.badNumber = "Invalid number format.";
  }
};

TEST(EntryForm, DrawsPromptsAndFieldsInTheirColours) {
  Form f;
  FakeFormScreen s;
  s.Keys({kKeyEsc});
  FormResult r = EditForm(s, f.fields, f.options);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(s.At(2, 3, 4), "Name");
  EXPECT_EQ(s.AttributeAt(2, 3), 0x1E);
  EXPECT_EQ(s.At(2, 30, 40), "first.app" + std::string(31, ' '));
  EXPECT_EQ(s.AttributeAt(2, 69), 0x30);
  EXPECT_EQ(s.At(5, 24, 3), "5  ");
  EXPECT_EQ(s.At(7, 30, 3), "A  ");
}

TEST(EntryForm, TextScrollsSidewaysAndIsStoredOnLeaving) {
  Form f;
  FakeFormScreen s;
  std::string longName(60, 'a');
  longName += "/end.app";
  s.Keys({kKeyCtrlY});
  s.Type(longName);
  FormResult r{};
  // Before leaving, the window shows the last 40 characters up to the cursor.
  s.Keys({kKeyF10});
  r = EditForm(s, f.fields, f.options);
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(r.key, kKeyF10);
  EXPECT_EQ(f.name, longName);
  EXPECT_EQ(s.At(2, 30, 40), longName.substr(longName.size() - 39) + " ");
  EXPECT_EQ(s.CursorColumn(), 69);
}

TEST(EntryForm, TextStopsAtItsCapacity) {
  Form f;
  FakeFormScreen s;
  s.Keys({kKeyCtrlY});
  s.Type(std::string(85, 'x'));
  s.Keys({kKeyF10});
  EditForm(s, f.fields, f.options);
  EXPECT_EQ(f.name, std::string(79, 'x'));
  EXPECT_EQ(s.Beeps(), 6);
}

TEST(EntryForm, EditingKeys) {
  Form f;
  FakeFormScreen s;
  // "first.app": Home, Del, Right, Insert off, type "X", End, Backspace.
  s.Keys({kKeyHome, kKeyDelete, kKeyRight, kKeyInsert});
  s.Type("X");
  s.Keys({kKeyEnd, kKeyBackspace, kKeyF10});
  EditForm(s, f.fields, f.options);
  EXPECT_EQ(f.name, "iXst.ap");
}

TEST(EntryForm, CapitalsPicture) {
  Form f;
  FakeFormScreen s;
  s.Keys({kKeyEnter});
  s.Type("lpt1: x9");
  s.Keys({kKeyF10});
  EditForm(s, f.fields, f.options);
  EXPECT_EQ(f.upper, "LPT1: X9");
  EXPECT_EQ(f.name, "first.app");
}

TEST(EntryForm, NumberFieldChecksOnLeaving) {
  struct Case {
    std::string typed;
    long stored;
    std::vector<std::string> messages;
  } cases[] = {
      {"12", 12, {}},
      {"365", 365, {}},
      {"0", 5, {"Number is out of range."}},
      {"400", 5, {"Number is out of range."}},
      {"-3", 5, {"Number is out of range."}},
      {"1-2", 5, {"Invalid number format."}},
      {"", 5, {"Invalid number format."}},
  };
  for (const Case& c : cases) {
    Form f;
    FakeFormScreen s;
    s.Keys({kKeyPgDn, kKeyUp});  // to the number field
    if (c.typed.empty()) {
      s.Keys({kKeyDelete});
    } else {
      s.Type(c.typed);  // the first character typed replaces the number
    }
    s.Keys({kKeyF10});
    FormResult r = EditForm(s, f.fields, f.options);
    EXPECT_EQ(f.count, c.stored) << c.typed;
    EXPECT_EQ(f.messages, c.messages) << c.typed;
    // A refused number keeps the cursor in the field, so F10 did not end the form; the
    // script then runs out and gives Esc.
    EXPECT_EQ(r.cancelled, !c.messages.empty()) << c.typed;
    EXPECT_EQ(r.field, 2u) << c.typed;
  }
}

TEST(EntryForm, NumberFieldTakesDigitsOnly) {
  Form f;
  FakeFormScreen s;
  s.Keys({kKeyPgDn, kKeyUp});
  s.Type("4a2");
  s.Keys({kKeyF10});
  EditForm(s, f.fields, f.options);
  EXPECT_EQ(f.count, 42);
  EXPECT_EQ(s.Beeps(), 1);
}

TEST(EntryForm, BackspaceEmptiesAFullField) {
  Form f;
  FakeFormScreen s;
  s.Keys({kKeyPgDn, kKeyUp});
  s.Type("400");
  s.Keys({kKeyBackspace, kKeyBackspace});
  s.Type("2");
  s.Keys({kKeyF10});
  EditForm(s, f.fields, f.options);
  EXPECT_EQ(f.count, 42);
  EXPECT_EQ(s.At(5, 24, 3), "42 ");
}

TEST(EntryForm, UntouchedNumberOutsideItsRangeMayBePassed) {
  Form f;
  f.count = 0;
  FakeFormScreen s;
  s.Keys({kKeyPgDn, kKeyUp, kKeyEnter, kKeyF10});
  FormResult r = EditForm(s, f.fields, f.options);
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(f.count, 0);
  EXPECT_TRUE(f.messages.empty());
}

TEST(EntryForm, ChoiceStepsAndCannotBeTypedInto) {
  Form f;
  FakeFormScreen s;
  s.Keys({kKeyPgDn});
  s.Type("+ x-");
  s.Keys({kKeyF10});
  EditForm(s, f.fields, f.options);
  EXPECT_EQ(f.choice, 1);  // +1, +1, refused, -1
  EXPECT_EQ(s.Beeps(), 1);
  EXPECT_EQ(s.At(7, 30, 3), "B  ");
}

TEST(EntryForm, CursorOrderWrapsRound) {
  Form f;
  FakeFormScreen s;
  s.Keys({kKeyUp, kKeyF2});
  FormResult r = EditForm(s, f.fields, f.options);
  EXPECT_EQ(r.field, 3u);
  EXPECT_EQ(r.key, kKeyF2);
  s.Keys({kKeyEnter, kKeyF2});
  r = EditForm(s, f.fields, f.options, 3);
  EXPECT_EQ(r.field, 0u);
  s.Keys({kKeyTab, kKeyShiftTab, kKeyShiftTab, kKeyF2});
  r = EditForm(s, f.fields, f.options, 1);
  EXPECT_EQ(r.field, 0u);
}

TEST(EntryForm, CancelKeysStoreNothingOfTheCurrentField) {
  for (KeyWord cancel : {kKeyEsc, kKeyCtrlC, kKeyInputEnded}) {
    Form f;
    FakeFormScreen s;
    s.Type("zz");
    s.Keys({cancel});
    FormResult r = EditForm(s, f.fields, f.options);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.key, cancel);
    EXPECT_EQ(f.name, "first.app");
  }
}

// A key the table has no word for (kKeyUnknown, the PC's word of Ctrl-Break) only beeps, in
// a text field as in a choice field.
TEST(EntryForm, UnknownKeyBeepsAndChangesNothing) {
  for (size_t field : {0u, 3u}) {
    Form f;
    FakeFormScreen s;
    s.Keys({kKeyUnknown, kKeyF10});
    FormResult r = EditForm(s, f.fields, f.options, field);
    EXPECT_FALSE(r.cancelled) << field;
    EXPECT_EQ(r.key, kKeyF10) << field;
    EXPECT_EQ(s.Beeps(), 1) << field;
    EXPECT_EQ(f.name, "first.app");
    EXPECT_EQ(f.choice, 0);
  }
}

TEST(EntryForm, NonCommittingExitLeavesTheFieldAlone) {
  Form f;
  FakeFormScreen s;
  s.Type("zz");
  s.Keys({kKeyF2});
  FormResult r = EditForm(s, f.fields, f.options);
  EXPECT_EQ(r.key, kKeyF2);
  EXPECT_EQ(f.name, "first.app");
}

TEST(EntryForm, HelpForTheCurrentTopicOrABeep) {
  Form f;
  FakeFormScreen s;
  s.Keys({kKeyF1, kKeyEnter, kKeyF1, kKeyF10});
  EditForm(s, f.fields, f.options);
  EXPECT_EQ(f.helped, std::vector<int>{1});
  EXPECT_EQ(s.Beeps(), 1);
}

std::string EditFormAndName(FakeFormScreen& s, struct NameForm& f);

// A form of one UTF-8 field 10 columns wide holding at most 20 bytes, and a byte field
// to leave it for.
struct NameForm {
  std::string name;
  std::string other;
  std::vector<EntryField> fields;
  FormOptions options;

  explicit NameForm(std::string initial = "") : name(std::move(initial)) {
    EntryField text;
    text.kind = EntryField::Kind::kText;
    text.row = 2;
    text.column = 30;
    text.width = 10;
    text.picture = std::string(20, 'X');
    text.utf8 = true;
    text.getText = [this] { return name; };
    text.setText = [this](const std::string& t) { name = t; };
    fields.push_back(text);
    EntryField bytes = text;
    bytes.row = 3;
    bytes.utf8 = false;
    bytes.getText = [this] { return other; };
    bytes.setText = [this](const std::string& t) { other = t; };
    fields.push_back(bytes);
    options.exitCommands = {{kKeyF10, true}};
  }
};

// What is typed into the UTF-8 field is stored as UTF-8; the field and its cursor count
// display columns, and the keys go by whole characters.
TEST(EntryFormUtf8, TypedCharactersInColumns) {
  struct Case {
    const char* what;
    std::string typed;
    std::vector<KeyWord> keys;  // after the typing
    std::string stored;
    std::string shown;  // the 10 cells, in UTF-8
    int cursor;         // cursor column within the field
  };
  const Case cases[] = {
      {"Latin", "Zoë", {}, "Zoë", "Zoë       ", 3},
      {"Cyrillic", "Ж.app", {}, "Ж.app", "Ж.app     ", 5},
      {"wide CJK", "日本", {}, "日本", "日本      ", 4},
      {"Left moves by character", "日本", {kKeyLeft}, "日本", "日本      ", 2},
      {"combining accent", "e\u0301x", {}, "e\u0301x", "e\u0301x        ", 2},
      {"Backspace takes the whole cluster",
       "e\u0301x",
       {kKeyLeft, kKeyBackspace},
       "x",
       "x         ",
       0},
      {"Del takes a wide character", "日本", {kKeyHome, kKeyDelete}, "本", "本        ", 0},
      {"End and Backspace", "Zoë", {kKeyEnd, kKeyBackspace}, "Zo", "Zo        ", 2},
      // Scrolled by whole characters so that the cursor's place shows.
      {"scrolls by characters", "abcdefghi日", {}, "abcdefghi日", "cdefghi日 ", 9},
      {"scrolls for a wide character at the cursor",
       "abcdefghi日x",
       {kKeyHome, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight,
        kKeyRight, kKeyRight},
       "abcdefghi日x",
       "bcdefghi日",
       8},
  };
  for (const Case& c : cases) {
    NameForm f;
    FakeFormScreen s;
    s.TypeUtf8(c.typed);
    for (KeyWord k : c.keys) s.Keys({k});
    s.Keys({kKeyF2});  // not an exit command: beeps, and the screen shows the field
    s.Keys({kKeyF10});
    EditForm(s, f.fields, f.options);
    EXPECT_EQ(f.name, c.stored) << c.what;
    EXPECT_EQ(s.Cells(2, 30, 10), c.shown) << c.what;
    EXPECT_EQ(s.CursorColumn(), 30 + c.cursor) << c.what;
    EXPECT_EQ(s.Beeps(), 1) << c.what;
  }
}

// The page measure's table: typed or stored, a text takes the same columns in the form.
TEST(EntryFormUtf8, ColumnsAsOnThePage) {
  for (const testing::WidthCase& c : testing::kWidthCases) {
    NameForm typed;
    FakeFormScreen s;
    s.TypeUtf8(c.text);
    s.Keys({kKeyF2, kKeyF10});
    EditForm(s, typed.fields, typed.options);
    EXPECT_EQ(typed.name, c.text) << c.what;
    EXPECT_EQ(s.CursorColumn(), 30 + static_cast<int>(c.columns)) << c.what;
    EXPECT_EQ(s.Cells(2, 30, 10), c.text + std::string(10 - c.columns, ' ')) << c.what;

    NameForm stored(c.text);
    FakeFormScreen t;
    t.Keys({kKeyEnd, kKeyF2, kKeyF10});
    EditForm(t, stored.fields, stored.options);
    EXPECT_EQ(t.CursorColumn(), 30 + static_cast<int>(c.columns)) << c.what;
  }
}

TEST(EntryFormUtf8, InsertAndOverwriteByCharacter) {
  NameForm f;
  FakeFormScreen s;
  s.TypeUtf8("日本");
  s.Keys({kKeyLeft});
  s.TypeUtf8("x");
  EXPECT_EQ((EditFormAndName(s, f)), "日x本");

  NameForm o;
  FakeFormScreen t;
  t.TypeUtf8("日本");
  t.Keys({kKeyHome, kKeyInsert});
  t.TypeUtf8("aé");
  EXPECT_EQ((EditFormAndName(t, o)), "aé");
}

std::string EditFormAndName(FakeFormScreen& s, NameForm& f) {
  s.Keys({kKeyF10});
  EditForm(s, f.fields, f.options);
  return f.name;
}

// A field that is not current shows from its start; a wide character that would cross the
// right edge shows as a blank, and a byte that is no UTF-8 as "?".
TEST(EntryFormUtf8, StoredNamesAreShownWhole) {
  struct Case {
    std::string stored;
    std::string shown;
  };
  const Case cases[] = {
      {"abcdefghi日本", "abcdefghi "},
      {"Kalender-Zoë.APP", "Kalender-Z"},
      {"caf\xe9.app", "caf?.app  "},
      {"\u0301a", " \u0301a        "},
  };
  for (const Case& c : cases) {
    NameForm f(c.stored);
    FakeFormScreen s;
    s.Keys({kKeyEnter, kKeyF10});
    EditForm(s, f.fields, f.options);
    EXPECT_EQ(s.Cells(2, 30, 10), c.shown) << c.stored;
    EXPECT_EQ(f.name, c.stored) << "kept as it was";
  }
}

// The capacity counts bytes: a character that would not fit whole is refused with a beep,
// a smaller one still fits.
TEST(EntryFormUtf8, CapacityCountsBytes) {
  NameForm f;
  FakeFormScreen s;
  s.TypeUtf8(std::string(18, 'a') + "日");  // 18 + 3 bytes: refused
  s.TypeUtf8("é");                          // 18 + 2 bytes: fits
  s.TypeUtf8("b");                          // full
  s.Keys({kKeyF10});
  EditForm(s, f.fields, f.options);
  EXPECT_EQ(f.name, std::string(18, 'a') + "é");
  EXPECT_EQ(f.name.size(), 20u);
  EXPECT_EQ(s.Beeps(), 2);
  // The full field's cursor stands on its last character.
  EXPECT_EQ(s.Cells(2, 30, 10), "aaaaaaaaaé");
  EXPECT_EQ(s.CursorColumn(), 39);
}

// The byte fields are as they were: a character CP437 lacks is an unknown key there.
TEST(EntryFormUtf8, ByteFieldsRefuseWhatCp437Lacks) {
  NameForm f;
  FakeFormScreen s;
  s.Keys({kKeyEnter});
  s.TypeUtf8("Жé");
  s.Keys({kKeyF10});
  EditForm(s, f.fields, f.options);
  EXPECT_EQ(f.other, "\x82");
  EXPECT_EQ(s.Beeps(), 1);
}

}  // namespace
}  // namespace solmek
