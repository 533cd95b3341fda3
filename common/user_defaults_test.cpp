// The per-user defaults file: what each kind of file does to the defaults of a run.
#include "common/user_defaults.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "common/run_settings.h"

namespace solmek {
namespace {

// Checks how lines of text turn into the settings of a run. Most tests hand a string to Apply,
// which lays it over a fresh copy of the shipped block and builds RunSettings from the result;
// warnings are then compared word for word with those built by Warn. The tests of missing,
// unreadable and oversized files go through ReadUserDefaults and the real file system instead.
// Each test starts from its own ShippedDefaults, so the tests share only constants and can run in
// any order.
const std::string kFile = "/home/u/.config/solmek/defaults";

// Builds the whole expected warning for one bad line. `line` counts from 1 and includes comments
// and blank lines. The final warning that counts the rest names no line, so ManyBadLinesAreCounted
// spells that one out itself.
std::string Warn(int line, const std::string& reason) {
  return "  *** Warning: - " + kFile + ":" + std::to_string(line) + ": " + reason;
}

// What one run of Apply leaves behind: the block's bytes after the text was applied, the result of
// applying it, and the settings read from those bytes.
struct Applied {
  RunSettings settings;
  UserDefaults user;
  DefaultsBytes bytes;
};

// The order matters: the block is a view that writes into `a.bytes`, so the settings must be read
// from the bytes after the text is applied, or they would show the shipped values.
Applied Apply(const std::string& text) {
  Applied a;
  a.bytes = ShippedDefaults();
  a.user = ApplyUserDefaults(text, kFile, DefaultsBlock(a.bytes.data()));
  a.settings = RunSettings(DefaultsView(a.bytes.data()));
  // The table limit comes back in the result and not through the block, so it is laid over the
  // settings here. Without an "Entries" line that was taken, the value RunSettings starts with
  // stays (845 in the tables below).
  if (a.user.entries) a.settings.entries = *a.user.entries;
  return a;
}

// Also the expected output of FormatUserDefaults in EveryFieldSet, so the lines must stay in file
// order and each value must be spelled as it is written back: "Lt Gray" with a space, "LtGreen"
// without. The start time has no "a" because the time format above it is 24 Hr.
const std::string kEveryField =
    "# all of them\n"
    "Appointment File Location = ~/cal/PERSONAL.APP\n"
    "Default Output Disk File = /tmp/out put.rpt\n"
    "Report Type = Monthly\n"
    "Days/Weeks/Months to Preview = 12\n"
    "Standard Foreground = Yellow\n"
    "Standard Background = Lt Gray\n"
    "Message Foreground = LtGreen\n"
    "Message Background = Black\n"
    "Printer Setup String = #27E#35\n"
    "Printer Termination String = #12\n"
    "Page Length = 66\n"
    "Time Format = 24 Hr\n"
    "Daily Start Time = 07:30\n"
    "Print End Time = On\n"
    "Video Max = On\n"
    "Print Notes = Off\n"
    "Use Line Draw = On\n"
    "Resident Task File Location = ~/RTM.DAT\n"
    "Entries = 5000\n";

TEST(UserDefaults, EveryFieldSet) {
  Applied a = Apply(kEveryField);
  EXPECT_TRUE(a.user.warnings.empty()) << ::testing::PrintToString(a.user.warnings);
  // Fails when a field is added to AllUserFields but not to kEveryField.
  EXPECT_EQ(a.user.named.size(), AllUserFields().size());
  const RunSettings& s = a.settings;
  EXPECT_EQ(s.calendarFile, "~/cal/PERSONAL.APP");
  EXPECT_EQ(s.outputFile, "/tmp/out put.rpt");
  EXPECT_EQ(s.reportKind, ReportKind::kMonthly);
  EXPECT_EQ(s.periodCount, 12);
  // Yellow is taken as a foreground, number 14; the same name is refused as a background in
  // TableOfFiles, where the range ends at 7.
  EXPECT_EQ(s.standardFore, 14);
  EXPECT_EQ(s.standardBack, 7);
  EXPECT_EQ(s.messageFore, 10);
  EXPECT_EQ(s.messageBack, 0);
  // "#" and a decimal number stand for one byte: #27 is escape (hex 1b) and #35 is "#" itself. The
  // expected literal is in two pieces because "E" is a hex digit and would otherwise be read as
  // part of the \x1b escape.
  EXPECT_EQ(s.printerSetup,
            "\x1b"
            "E#");
  EXPECT_EQ(s.printerTermination, "\f");
  EXPECT_EQ(s.pageLength, 66);
  EXPECT_EQ(s.timeFormat, 0);
  // Seconds since midnight: 07:30 is 25200 + 1800 = 27000.
  EXPECT_EQ(s.dailyStartTime, 7 * 3600 + 1800);
  EXPECT_TRUE(s.printEndTime);
  EXPECT_TRUE(s.videoMax);
  EXPECT_FALSE(s.printNotes);
  EXPECT_TRUE(s.useLineDraw);
  EXPECT_EQ(s.taskFile, "~/RTM.DAT");
  EXPECT_EQ(s.entries, 5000);
  // Written back, the file says the same.
  EXPECT_EQ(FormatUserDefaults(DefaultsView(a.bytes.data()), a.user.named, a.user.entries),
            "# solmek defaults of this user, read after those of the program file\n" +
                kEveryField.substr(kEveryField.find('\n') + 1));
}

// Each file against the fields of the run it gives: what a bad line says, and that the rest
// of the file still applies.
TEST(UserDefaults, TableOfFiles) {
  // Weekly, 59 and 845 are the values without a file, so a row that expects them shows that its
  // bad lines changed nothing. In the "bad value" row, "Page Length = sixty" is refused, yet "Page
  // Length = 70" four lines later applies with no "given twice" warning: a refused value does not
  // use up the field's name. A row with more than five bad lines would also need the counting line
  // among its warnings.
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> warnings;
    ReportKind kind;
    int pageLength;
    int entries;
  } cases[] = {
      {"empty", "", {}, ReportKind::kWeekly, 59, 845},
      {"comments and blank lines", "# x\n\n   \n\t# y = z\n", {}, ReportKind::kWeekly, 59, 845},
      {"unknown name",
       "Colour = Blue\nPage Length = 60\n",
       {Warn(1, "unknown name \"Colour\"")},
       ReportKind::kWeekly,
       60,
       845},
      {"no equals sign",
       "Report Type Monthly\nEntries = 900\n",
       {Warn(1, "no \"=\" in \"Report Type Monthly\"")},
       ReportKind::kWeekly,
       59,
       900},
      {"bad value",
       "Report Type = Yearly\nPage Length = sixty\nEntries = 5k\nPrint Notes = yes\n"
       "Time Format = 12\nPage Length = 70\n",
       {Warn(1, "bad value \"Yearly\" for Report Type"),
        Warn(2, "bad value \"sixty\" for Page Length"), Warn(3, "bad value \"5k\" for Entries"),
        Warn(4, "bad value \"yes\" for Print Notes"), Warn(5, "bad value \"12\" for Time Format")},
       ReportKind::kWeekly,
       70,
       845},
      {"bad value, more kinds",
       "Daily Start Time = 8\nStandard Foreground = Pink\n"
       "Days/Weeks/Months to Preview = 1.5\n",
       {Warn(1, "bad value \"8\" for Daily Start Time"),
        Warn(2, "bad value \"Pink\" for Standard Foreground"),
        Warn(3, "bad value \"1.5\" for Days/Weeks/Months to Preview")},
       ReportKind::kWeekly,
       59,
       845},
      {"out of range",
       "Page Length = 1000\nDays/Weeks/Months to Preview = 0\nEntries = 10000001\n"
       "Standard Background = Yellow\nDaily Start Time = 09:30a\nReport Type = Daily\n",
       {Warn(1, "Page Length \"1000\" out of range (0-999)"),
        Warn(2, "Days/Weeks/Months to Preview \"0\" out of range (1-365)"),
        Warn(3, "Entries \"10000001\" out of range (1-10000000)"),
        Warn(4, "Standard Background \"Yellow\" out of range (0-7)"),
        Warn(5, "Daily Start Time \"09:30a\" out of range (07:00 to 09:00 in half hours)")},
       ReportKind::kDaily,
       59,
       845},
      {"out of range, more",
       "Daily Start Time = 07:45\nEntries = 0\n",
       {Warn(1, "Daily Start Time \"07:45\" out of range (07:00 to 09:00 in half hours)"),
        Warn(2, "Entries \"0\" out of range (1-10000000)")},
       ReportKind::kWeekly,
       59,
       845},
      {"too long",
       "Appointment File Location = " + std::string(80, 'x') + "\n" +
           "Printer Setup String = " + std::string(30, 'x') + "\nEntries = 1\n",
       {Warn(1, "Appointment File Location longer than 79 bytes"),
        Warn(2, "Printer Setup String longer than 29 bytes")},
       ReportKind::kWeekly,
       59,
       1},
      {"duplicate field: the first counts",
       "Report Type = Monthly\nreport type = Daily\nEntries = 5000\nEntries = 6000\n",
       {Warn(2, "Report Type given twice; this line is not taken"),
        Warn(4, "Entries given twice; this line is not taken")},
       ReportKind::kMonthly,
       59,
       5000},
      {"CRLF lines",
       "Report Type = Daily\r\nPage Length = 40\r\n",
       {},
       ReportKind::kDaily,
       40,
       845},
      {"no final line end",
       "Page Length = 40\nEntries = 100000",
       {},
       ReportKind::kWeekly,
       40,
       100000},
      {"names and words in any case and spacing",
       "  REPORT   TYPE=monthly  \n\tpage length: = 12\nPage Length: = 13\n",
       {Warn(3, "Page Length given twice; this line is not taken")},
       ReportKind::kMonthly,
       12,
       845},
  };
  for (const Case& c : cases) {
    Applied a = Apply(c.text);
    EXPECT_EQ(a.user.warnings, c.warnings) << c.what;
    EXPECT_EQ(a.settings.reportKind, c.kind) << c.what;
    EXPECT_EQ(a.settings.pageLength, c.pageLength) << c.what;
    EXPECT_EQ(a.settings.entries, c.entries) << c.what;
  }
}

// A field the file does not name keeps the block's value, whatever the block holds.
TEST(UserDefaults, UnnamedFieldsKeepTheBlocks) {
  DefaultsBytes bytes = ShippedDefaults();
  DefaultsBlock block(bytes.data());
  block.SetString(defaults_offset::kCalendarFile, kFileNameCapacity, "OTHER.APP");
  block.SetByte(defaults_offset::kTasksFirst, 0);
  // The snapshot comes after the two changes above and before the file is applied, so the loop
  // compares against this altered block and not the shipped one.
  const DefaultsBytes before = bytes;
  UserDefaults u = ApplyUserDefaults("Use Line Draw = On\n", kFile, block);
  EXPECT_TRUE(u.warnings.empty());
  // Goes over the whole block byte by byte, so a write that strays into a neighbouring field is
  // caught too. The one offset skipped is the field the file names.
  for (size_t i = 0; i < kDefaultsBlockSize; ++i) {
    if (i == defaults_offset::kUseLineDraw) continue;
    EXPECT_EQ(bytes[i], before[i]) << "offset " << i;
  }
  EXPECT_EQ(bytes[defaults_offset::kUseLineDraw], 1);
}

TEST(UserDefaults, StartTimesAsTheFormShowsThem) {
  struct Case {
    const char* value;
    // Seconds since midnight, as 08:30 is 8 * 3600 + 30 * 60 = 30600. The "a" may be written "am"
    // or "A", with or without a space, and the hour may have one digit.
    int32_t seconds;
  } cases[] = {
      {"08:00a", 28800}, {"08:30am", 30600}, {"07:00", 25200}, {"9:00", 32400}, {"09:00 A", 32400}};
  for (const Case& c : cases) {
    Applied a = Apply(std::string("Daily Start Time = ") + c.value + "\n");
    EXPECT_TRUE(a.user.warnings.empty()) << c.value;
    EXPECT_EQ(a.settings.dailyStartTime, c.seconds) << c.value;
  }
  DefaultsBytes bytes = ShippedDefaults();
  EXPECT_EQ(UserFieldValue(DefaultsView(bytes.data()), UserField::kDailyStartTime), "08:00a");
  // Only the time format byte changes; the stored start time is the same, and the "a" goes because
  // a 24-hour time needs none.
  bytes[defaults_offset::kTimeFormat] = 0;
  EXPECT_EQ(UserFieldValue(DefaultsView(bytes.data()), UserField::kDailyStartTime), "08:00");
}

TEST(UserDefaults, WhereTheFileIs) {
  EXPECT_EQ(UserDefaultsPath("/x/conf", "/home/u"), "/x/conf/solmek/defaults");
  EXPECT_EQ(UserDefaultsPath("/x/conf/", "/home/u"), "/x/conf/solmek/defaults");
  // A relative or empty XDG_CONFIG_HOME is not taken.
  EXPECT_EQ(UserDefaultsPath("conf", "/home/u"), "/home/u/.config/solmek/defaults");
  // An empty variable counts as unset, and the slash at the end of the home folder is not doubled.
  EXPECT_EQ(UserDefaultsPath("", "/home/u/"), "/home/u/.config/solmek/defaults");
  EXPECT_EQ(UserDefaultsPath(nullptr, "/home/u"), "/home/u/.config/solmek/defaults");
  EXPECT_EQ(UserDefaultsPath(nullptr, nullptr), "");
  EXPECT_EQ(UserDefaultsPath(nullptr, ""), "");
}

TEST(UserDefaults, MissingFileIsNoFile) {
  DefaultsBytes bytes = ShippedDefaults();
  UserDefaults u = ReadUserDefaults("/nonexistent/solmek/defaults", DefaultsBlock(bytes.data()));
  // A missing file is the ordinary case, so it must stay silent, unlike the folder below.
  EXPECT_FALSE(u.found);
  EXPECT_TRUE(u.warnings.empty());
  EXPECT_EQ(bytes, ShippedDefaults());
  // A folder where the file should be cannot be read: a warning, the block as it was.
  u = ReadUserDefaults("/", DefaultsBlock(bytes.data()));
  EXPECT_EQ(u.warnings.size(), 1u);
  EXPECT_EQ(bytes, ShippedDefaults());
}

// Many bad lines: the first five warnings and one that counts the rest; the good lines among
// them still apply, and a long bad line is quoted short.
TEST(UserDefaults, ManyBadLinesAreCounted) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "x\n";
  // The good line is number 1001, well past the five warnings shown, and proves that reading goes
  // on after them. The long line after it makes 1000 + 1 = 1001 bad lines, of which 1001 - 5 = 996
  // are only counted.
  text += "Report Type = Daily\n" + std::string(500, 'y') + "\n";
  Applied a = Apply(text);
  EXPECT_EQ(a.user.badLines, 1001u);
  EXPECT_EQ(a.user.warnings, (std::vector<std::string>{
                                 Warn(1, "no \"=\" in \"x\""), Warn(2, "no \"=\" in \"x\""),
                                 Warn(3, "no \"=\" in \"x\""), Warn(4, "no \"=\" in \"x\""),
                                 Warn(5, "no \"=\" in \"x\""),
                                 "  *** Warning: - " + kFile + ": and 996 more lines not taken"}));
  EXPECT_EQ(a.settings.reportKind, ReportKind::kDaily);
  // The long line above falls among the counted ones and is never quoted, so the cut to 60
  // characters and "..." needs a text where the long line comes first.
  a = Apply(std::string(200, 'z') + "\n");
  EXPECT_EQ(a.user.warnings,
            std::vector<std::string>{Warn(1, "no \"=\" in \"" + std::string(60, 'z') + "...\"")});
}

// A file of exactly the bound is read; one byte more and it is refused whole.
TEST(UserDefaults, FilesAboveTheBoundAreNotRead) {
  char name[] = "/tmp/solmek_defaults_XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  // mkstemp is used only to get a unique name; each round below opens the file again by that name,
  // and "wb" empties it first.
  close(fd);
  for (size_t size : {kMaxUserFileBytes, kMaxUserFileBytes + 1}) {
    const std::string first = "Report Type = Daily\n";
    // Fills up to exactly `size` bytes: 20 for the first line, 65515 "#" and a line end make
    // 65536. The filler is a comment, so it adds no warning of its own.
    std::string text = first + std::string(size - first.size() - 1, '#') + "\n";
    FILE* f = std::fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    // A fresh block each round, or the Daily set by the first file would still be there when the
    // second is refused.
    DefaultsBytes bytes = ShippedDefaults();
    UserDefaults u = ReadUserDefaults(name, DefaultsBlock(bytes.data()));
    const bool taken = size <= kMaxUserFileBytes;
    EXPECT_EQ(u.unreadable, !taken) << size;
    // The setting is on the very first line, so a reader that took the start of an oversized file
    // before refusing it would show Daily here.
    EXPECT_EQ(RunSettings(DefaultsView(bytes.data())).reportKind,
              taken ? ReportKind::kDaily : ReportKind::kWeekly)
        << size;
    EXPECT_EQ(u.warnings, taken ? std::vector<std::string>{}
                                : std::vector<std::string>{"  *** Warning: - " + std::string(name) +
                                                           ": larger than 65536 bytes, no file of "
                                                           "defaults; not read"});
  }
  unlink(name);
}

TEST(UserDefaults, TildeNames) {
  EXPECT_EQ(ExpandHome("~/a/b", "/home/u"), "/home/u/a/b");
  EXPECT_EQ(ExpandHome("~/a", "/home/u/"), "/home/u/a");
  EXPECT_EQ(ExpandHome("~/", "/home/u"), "/home/u/");
  // Only "~" followed at once by "/" at the start of the name is replaced; "~a", a lone "~" and a
  // "~" further in stay as they are.
  EXPECT_EQ(ExpandHome("~a/b", "/home/u"), "~a/b");
  EXPECT_EQ(ExpandHome("~", "/home/u"), "~");
  EXPECT_EQ(ExpandHome("a/~/b", "/home/u"), "a/~/b");
  EXPECT_EQ(ExpandHome("~/a", ""), "~/a");
}

}  // namespace
}  // namespace solmek
