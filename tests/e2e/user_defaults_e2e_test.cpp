// A user's own defaults: the per-user file read by solmek, written by solinst --user, the
// appointment table's limit, and ~/ in file names, with HOME set to a folder of the test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/as_nobody.h"
#include "tests/support/calendar_builder.h"
#include "tests/support/patched_program.h"
#include "tests/support/program_runner.h"
#include "tests/support/sanitizers.h"
#include "tests/support/tmux_session.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;
const std::string kSolinst = SOLINST_BINARY;
const std::string kFormKeys = "<F1> Help; <F10> Save & Exit; <ESC> Cancel & Exit";
const std::string kHeader =
    "# solmek defaults of this user, read after those of the program file\n";
const std::string k14May = "1995-05-14 08:30:00";

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A home folder with a per-user file (when `defaults` is not empty) and the calendar of the
// golden pages as ~/cal/PERSONAL.APP.
struct Home {
  TempDir dir;
  Home(const std::string& defaults = "") {
    std::filesystem::create_directories(dir.File("home/.config/solmek"));
    std::filesystem::create_directories(dir.File("home/cal"));
    std::filesystem::create_directories(dir.File("work"));
    if (!defaults.empty()) WriteFile(File(), defaults);
    CalendarBuilder()
        .Add(DayRecord{.text = "Mother's Day", .items = {{.hour = 9, .text = "Brunch"}}})
        .Add(RepeatRecord{.weekdayRule = 2, .text = "Staff meeting"})
        .WriteTo(dir.File("home/cal/PERSONAL.APP"));
  }
  std::string Path() const { return dir.File("home"); }
  std::string File() const { return dir.File("home/.config/solmek/defaults"); }
  RunOptions Options() const {
    return {.workingDirectory = dir.File("work"),
            .fakeTime = k14May,
            .env = {{"HOME", Path()}, {"XDG_CONFIG_HOME", ""}}};
  }
};

// The file's fields give the run what the same options would: a report of them is byte for
// byte the report of the options, and ~/ names are found under HOME.
TEST(UserDefaultsRun, TheFilesFieldsActAsTheirOptionsWould) {
  Home home(
      "Appointment File Location = ~/cal/PERSONAL.APP\r\n"
      "Default Output Disk File = ~/out/days.rpt\r\n"
      "Report Type = Daily\r\n"
      "Days/Weeks/Months to Preview = 3\r\n"
      "Use Line Draw = On\r\n"
      "Page Length = 40");
  std::filesystem::create_directories(home.dir.File("home/out"));
  ProgramRun r = RunProgram(kSolmek, {"/F"}, home.Options());
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_FALSE(Has(r.err, "Warning")) << r.err;
  const std::string fromFile = ReadFile(home.dir.File("home/out/days.rpt"));
  ASSERT_FALSE(fromFile.empty());

  // The same run without the file, from a patched page length and the options.
  TempDir other;
  std::string copy = PatchedProgram(
      kSolmek, other, [](DefaultsBlock& b) { b.SetU16(defaults_offset::kPageLength, 40); });
  RunOptions plain = home.Options();
  plain.env["HOME"] = other.Path();
  ProgramRun p = RunProgram(copy,
                            {"/C", home.dir.File("home/cal/PERSONAL.APP"), "/D", "3", "/G", "/F",
                             home.dir.File("home/out/plain.rpt")},
                            plain);
  ASSERT_EQ(p.exitCode, 0) << p.out << p.err;
  EXPECT_EQ(fromFile, ReadFile(home.dir.File("home/out/plain.rpt")))
      << ShortDiff(ReadFile(home.dir.File("home/out/plain.rpt")), fromFile);

  // The command line still wins over the file.
  r = RunProgram(kSolmek, {"/W", "/F", "week.rpt"}, home.Options());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(ReadFile(home.dir.File("work/week.rpt")), "Week of: 05/08/95"));
}

// "~/" names on the command line (quoted past the shell) and in the program's defaults are
// found under HOME.
TEST(UserDefaultsRun, TildeNamesFromTheCommandLineAndTheProgram) {
  Home home;
  ProgramRun r =
      RunProgram(kSolmek, {"/C", "~/cal/PERSONAL.APP", "/D", "/F", "~/day.rpt"}, home.Options());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(ReadFile(home.dir.File("home/day.rpt")), "Brunch"));

  TempDir other;
  std::string copy = PatchedProgram(kSolmek, other, [](DefaultsBlock& b) {
    b.SetString(defaults_offset::kCalendarFile, kFileNameCapacity, "~/cal/PERSONAL.APP");
    b.SetString(defaults_offset::kOutputFile, kFileNameCapacity, "~/week.rpt");
  });
  r = RunProgram(copy, {"/F"}, home.Options());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(ReadFile(home.dir.File("home/week.rpt")), "Staff meeting"));
}

// A bad line is a warning with the file and line; the other lines still apply.
TEST(UserDefaultsRun, BadLinesAreWarningsAndTheRestApplies) {
  Home home(
      "Report Type = Daily\n"
      "Colour = Blue\n"
      "Page Length = 1000\n"
      "Appointment File Location = ~/cal/PERSONAL.APP\n");
  ProgramRun r = RunProgram(kSolmek, {"/F", "day.rpt"}, home.Options());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string prefix = "  *** Warning: - " + home.File();
  // Both warnings, then one key wait for them.
  EXPECT_TRUE(Has(r.err, prefix + ":2: unknown name \"Colour\"\n" + prefix +
                             ":3: Page Length \"1000\" out of range (0-999)\nPress any key"))
      << r.err;
  const std::string report = ReadFile(home.dir.File("work/day.rpt"));
  EXPECT_TRUE(Has(report, "Brunch")) << "the calendar of the file";
  EXPECT_FALSE(Has(report, "Week of:")) << "a daily report";
}

// --help says which defaults the file set and where it is.
TEST(UserDefaultsRun, HelpShowsWhereEachDefaultComesFrom) {
  Home home("Report Type = Monthly\nEntries = 5000\nUse Line Draw = On\n");
  ProgramRun r = RunProgram(kSolmek, {"--help"}, home.Options());
  EXPECT_EQ(r.exitCode, 0);
  for (const std::string& part :
       {std::string("  report          monthly, 1 month (per-user file)\n"),
        std::string("  line draw       on (per-user file)\n"),
        std::string("  page length     59 lines (disk file and printer)\n"),
        std::string("  calendar file   PERSONAL.APP\n"),
        std::string("  entries         5000 appointment entries at most (--entries N for more)"),
        "Per-user defaults file: " + home.File() + "\n",
        std::string("It was read now; the values it set are marked (per-user file).\n")}) {
    EXPECT_TRUE(Has(r.out, part)) << part << "\n" << r.out;
  }
  // Without the file every default is the program file's.
  TempDir empty;
  r = RunProgram(kSolmek, {"--help"}, {.env = {{"HOME", empty.Path()}}});
  EXPECT_FALSE(Has(r.out, "(per-user file)")) << r.out;
  EXPECT_TRUE(Has(r.out, "  entries         845 appointment entries")) << r.out;
}

// A calendar on a server with its login in the per-user file: the password holds raw "@"s.
// Port 9 of 127.0.0.1 takes no connection.
const std::string kSecretUrl = "https://alice:Qx7@Zk9@Wv3@127.0.0.1:9/cal.ics";
const std::string kSecretUrlShown = "https://127.0.0.1:9/cal.ics";
const std::string kSecretFile = "Appointment File Location = " + kSecretUrl +
                                "\n"
                                // A bad line holding a login: its warning quotes the line.
                                "Default Output Disk File https://bob:Qx7@Zk9@host/x\n"
                                // A line quoted cut short: the cut falls inside the password.
                                "https://carol:Zk9" +
                                std::string(50, 'z') + "@host/y\n";

// The first part of the password (between its "@"s) that `text` shows, if any.
std::string PasswordShown(const std::string& text) {
  for (const char* part : {"Qx7", "Zk9", "Wv3"}) {
    if (Has(text, part)) return part;
  }
  return "";
}

// No output of the report program shows a password of the per-user file: --help names the
// calendar (twice) by its URL without the user part, the warning of a bad line quotes it
// without one, and so does the error of the fetch.
TEST(UserDefaultsRun, NoOutputShowsAPasswordOfTheFile) {
  Home home(kSecretFile);
  ProgramRun help = RunProgram(kSolmek, {"--help"}, home.Options());
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(PasswordShown(help.out + help.err), "") << help.out;
  EXPECT_FALSE(Has(help.out, "alice")) << help.out;
  EXPECT_TRUE(Has(help.out, "(default " + kSecretUrlShown + ")")) << help.out;
  EXPECT_TRUE(Has(help.out, "  calendar file   " + kSecretUrlShown + " (per-user file)\n"))
      << help.out;

  ProgramRun run = RunProgram(kSolmek, {"/F", "x.rpt"}, home.Options());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(PasswordShown(run.out + run.err), "") << run.err;
  EXPECT_FALSE(Has(run.err, "alice")) << run.err;
  EXPECT_FALSE(Has(run.err, "bob")) << run.err;
  EXPECT_TRUE(Has(run.err, ":2: no \"=\" in \"Default Output Disk File https://host/x\"\n"))
      << run.err;
  EXPECT_TRUE(Has(run.err, ":3: no \"=\" in \"https://host/y\"\n")) << run.err;
  EXPECT_TRUE(Has(run.err, "  *** ERROR! - " + kSecretUrlShown +
                               " - Calendar server not reachable (Connection refused) and no "
                               "copy kept\n"))
      << run.err;
}

// A calendar of 300 events a day (daily repeats at every few minutes) through 1995.
std::string BusyCalendar(const TempDir& dir) {
  CalendarBuilder b;
  for (int i = 0; i < 300; ++i) {
    b.Add(RepeatRecord{.startHour = 6 + i / 20,
                       .startMinute = (i % 20) * 3,
                       .firstYear = 1995,
                       .text = "Event " + std::to_string(i)});
  }
  std::string path = dir.File("BUSY.APP");
  b.WriteTo(path);
  return path;
}

std::string LimitWarning(int skipped) {
  return "  *** Warning: Appointment Limit Exceeded. " + std::to_string(skipped) +
         " Appointment Records Skipped!";
}

// The table's limit from --entries or the file: the warning counts what did not fit, and
// weekly and monthly reports of 100,000 entries come out whole.
TEST(UserDefaultsRun, EntriesRaiseTheTableLimit) {
  TempDir dir;
  const std::string cal = BusyCalendar(dir);
  RunOptions at = {.workingDirectory = dir.Path(), .fakeTime = k14May};
  struct Case {
    std::vector<std::string> args;
    std::string defaults;
    int skipped;  // 300 a day less the limit; 0: no warning
    std::string lastPage;
  } cases[] = {
      // 21 days of 300 entries: 6,300.
      {{"/B", "01/02/95", "/W", "3"}, "", 6300 - 845, "Week of: 01/16/95"},
      {{"/B", "01/02/95", "/W", "3"}, "Entries = 5000\n", 1300, "Week of: 01/16/95"},
      {{"/B", "01/02/95", "/W", "3", "--entries", "5000"}, "", 1300, "Week of: 01/16/95"},
      {{"/B", "01/02/95", "/W", "3", "--entries", "7000"},
       "Entries = 5000\n",
       0,
       "Week of: 01/16/95"},
      // A year: 109,500.
      {{"/B", "1995-01-01", "/M", "12", "--entries", "100000"}, "", 9500, "December 1995"},
      {{"/B", "01/02/95", "/W", "52", "--entries", "100000"},
       "",
       300 * 364 - 100000,
       "Week of: 12/25/95"},
      {{"/B", "1995-01-01", "/M", "12", "--entries", "110000"}, "", 0, "December 1995"},
      {{"/B", "1995-01-01", "/D", "366", "--entries", "100000"},
       "",
       300 * 366 - 100000,
       "Mon  1-Jan-96"},
  };
  for (const Case& c : cases) {
    TempDir home;
    if (!c.defaults.empty()) {
      std::filesystem::create_directories(home.File(".config/solmek"));
      WriteFile(home.File(".config/solmek/defaults"), c.defaults);
    }
    RunOptions o = at;
    o.env = {{"HOME", home.Path()}, {"XDG_CONFIG_HOME", ""}};
    std::vector<std::string> args = {"/C", cal, "/F", dir.File("out.rpt")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramRun r = RunProgram(kSolmek, args, o);
    const std::string what = ::testing::PrintToString(c.args) + " " + c.defaults;
    ASSERT_EQ(r.exitCode, 0) << what << r.err;
    if (c.skipped > 0) {
      EXPECT_TRUE(Has(r.err, LimitWarning(c.skipped) + "\n")) << what << "\n" << r.err;
    } else {
      EXPECT_FALSE(Has(r.err, "Appointment Limit Exceeded")) << what << "\n" << r.err;
    }
    const std::string report = ReadFile(dir.File("out.rpt"));
    EXPECT_TRUE(Has(report, c.lastPage)) << what;
    EXPECT_TRUE(Has(report, "Event 0")) << what;
  }
}

TEST(UserDefaultsRun, EntriesBeyondTheMemoryAreAClearError) {
  TempDir dir;
  const std::string cal = BusyCalendar(dir);
  ProgramRun r = RunProgram(kSolmek, {"/C", cal, "--entries", "10000001"}, {.fakeTime = k14May});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Has(r.err, "10000001 Invalid --entries Count Specified (1-10000000).")) << r.err;
}

// A limit the memory does not hold ends the run with a clear error, not a crash (the
// address sanitizer's shadow memory does not run under a small address space limit).
TEST(UserDefaultsRun, ATableTheMemoryCannotHoldIsAClearError) {
  if (kAddressSanitizer) GTEST_SKIP() << "no address space limit under the address sanitizer";
  TempDir dir;
  const std::string cal = BusyCalendar(dir);
  ProgramRun r =
      RunProgram("/bin/sh",
                 {"-c", "ulimit -v 250000 && exec \"$0\" /C \"$1\" --entries 10000000 /F out.rpt",
                  kSolmek, cal},
                 {.workingDirectory = dir.Path(), .fakeTime = k14May});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Has(r.err,
                  "  *** ERROR! - 10000000 Appointment Entries: Insufficient Memory. "
                  "Processing TERMINATED!\n"))
      << r.err;
}

// solinst --user: the form filled from the program and the file, F10 writes the file alone;
// the program file keeps every byte, and the next run takes the values.
TEST(UserDefaultsInstaller, WritesTheFileAndLeavesTheProgram) {
  Home home;
  std::filesystem::remove_all(home.dir.File("home/.config"));
  const std::string program = home.dir.File("work/solmek");
  const std::string original = CopyProgram(kSolmek, program);
  const TmuxSession::Options options{.columns = 200,
                                     .workingDirectory = home.dir.File("work"),
                                     .env = {{"HOME", home.Path()}, {"XDG_CONFIG_HOME", ""}}};
  {
    TmuxSession s({kSolinst, "--user"}, options);
    ASSERT_TRUE(s.WaitForText(kFormKeys));
    EXPECT_TRUE(Has(s.StringAt(1, 1, 80), "SOLMEK 1.04 - per-user defaults"))
        << s.StringAt(1, 1, 80);
    s.SendKeys({"C-y", "~/cal/PERSONAL.APP", "Enter",  // calendar file
                "Enter", "+", "Enter"});               // report type Weekly -> Monthly
    ASSERT_TRUE(s.WaitForText("Report Type Monthly"));
    s.SendKeys({"F10"});
    ASSERT_TRUE(s.WaitForText("Defaults of this user saved for SOLMEK 1.04"));
    EXPECT_EQ(s.WaitForExit(), 0);
    std::vector<std::string> screen = s.Screen();
    EXPECT_NE(
        std::find(screen.begin(), screen.end(), "Per-user defaults file written: " + home.File()),
        screen.end());
  }
  EXPECT_EQ(ReadFile(home.File()), kHeader +
                                       "Appointment File Location = ~/cal/PERSONAL.APP\n"
                                       "Report Type = Monthly\n");
  struct stat st {};
  ASSERT_EQ(stat(home.File().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(home.dir.File("home/.config/solmek").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(ReadFile(program) == original) << "the program file is only read";

  // The next run: the user's calendar, monthly.
  ProgramRun r = RunProgram(program, {"/F", "month.rpt"}, home.Options());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string month = ReadFile(home.dir.File("work/month.rpt"));
  EXPECT_TRUE(Has(month, "May 1995")) << month.substr(0, 400);
  EXPECT_TRUE(Has(month, "Brunch"));

  // Opened again, the form shows block + file; the file keeps what it named and Entries.
  WriteFile(home.File(), ReadFile(home.File()) + "Entries = 5000\nBogus = 1\n");
  {
    TmuxSession s({kSolinst, "--user"}, options);
    ASSERT_TRUE(s.WaitForText(kFormKeys));
    EXPECT_EQ(s.StringAt(2, 3, 46), "Appointment File Location  ~/cal/PERSONAL.APP ");
    EXPECT_EQ(s.StringAt(5, 3, 19), "Report Type Monthly");
    s.SendKeys({"Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter",
                "Enter", "C-y", "40", "F10"});  // page length 40
    ASSERT_TRUE(s.WaitForText("Defaults of this user saved for SOLMEK 1.04"));
    EXPECT_EQ(s.WaitForExit(), 0);
    std::vector<std::string> screen = s.Screen();
    EXPECT_NE(std::find(screen.begin(), screen.end(), "Lines of the old file not taken:"),
              screen.end());
  }
  EXPECT_EQ(ReadFile(home.File()), kHeader +
                                       "Appointment File Location = ~/cal/PERSONAL.APP\n"
                                       "Report Type = Monthly\n"
                                       "Page Length = 40\n"
                                       "Entries = 5000\n");
  EXPECT_TRUE(ReadFile(program) == original);
}

// A config folder the user may not write: a clear error, the old file as it was and no
// partial file beside it. Run as nobody when the tests run as root.
TEST(UserDefaultsInstaller, ReadOnlyConfigFolderWritesNothing) {
  ASSERT_TRUE(CanRunAsNobody()) << "setpriv (util-linux) is needed to drop root";
  TempDir dir;
  chmod(dir.Path().c_str(), 0755);
  std::filesystem::create_directories(dir.File("config/solmek"));
  const std::string file = dir.File("config/solmek/defaults");
  WriteFile(file, "Report Type = Daily\n");
  chmod(file.c_str(), 0644);
  chmod(dir.File("config/solmek").c_str(), 0555);
  chmod(dir.File("config").c_str(), 0555);
  const std::string original = CopyProgram(kSolmek, dir.File("solmek"));
  chmod(dir.File("solmek").c_str(), 0755);
  TmuxSession s(AsNobody({kSolinst, "--user"}),
                {.columns = 200,
                 .workingDirectory = dir.Path(),
                 .env = {{"HOME", dir.Path()}, {"XDG_CONFIG_HOME", dir.File("config")}}});
  ASSERT_TRUE(s.WaitForText(kFormKeys));
  EXPECT_EQ(s.StringAt(5, 3, 19), "Report Type Daily  ");
  s.SendKeys({"Enter", "Enter", "+", "F10"});
  ASSERT_TRUE(s.WaitForText("Nothing was written."));
  EXPECT_EQ(s.WaitForExit(), 1);
  std::vector<std::string> screen = s.Screen();
  EXPECT_NE(
      std::find(screen.begin(), screen.end(), "Cannot write the per-user defaults file " + file),
      screen.end());
  EXPECT_NE(
      std::find(screen.begin(), screen.end(), dir.File("config/solmek") + ": Permission denied"),
      screen.end());
  EXPECT_EQ(ReadFile(file), "Report Type = Daily\n");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.File("config/solmek"))) {
    names.push_back(e.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"defaults"});
  EXPECT_TRUE(ReadFile(dir.File("solmek")) == original);
  chmod(dir.File("config/solmek").c_str(), 0755);
  chmod(dir.File("config").c_str(), 0755);
}

// A per-user file that is there but cannot be read is never written over.
TEST(UserDefaultsInstaller, AnUnreadableFileIsNotReplaced) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("config/solmek/defaults"));
  CopyProgram(kSolmek, dir.File("solmek"));
  TmuxSession s({kSolinst, "--user"},
                {.columns = 200,
                 .workingDirectory = dir.Path(),
                 .env = {{"HOME", dir.Path()}, {"XDG_CONFIG_HOME", dir.File("config")}}});
  ASSERT_TRUE(s.WaitForText("Nothing was written."));
  EXPECT_EQ(s.WaitForExit(), 1);
  std::vector<std::string> screen = s.Screen();
  EXPECT_NE(
      std::find(screen.begin(), screen.end(),
                "Cannot read the per-user defaults file " + dir.File("config/solmek/defaults")),
      screen.end());
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("config/solmek/defaults")));
}

// solinst --user on a per-user file with a login: the form shows the URL with its password
// masked, and no screen shows the password; the file keeps it, whether the field is left
// alone or the rest of the URL is edited.
TEST(UserDefaultsInstaller, TheFormMasksThePasswordAndTheFileKeepsIt) {
  Home home(kSecretFile);
  CopyProgram(kSolmek, home.dir.File("work/solmek"));
  const TmuxSession::Options options{.columns = 200,
                                     .workingDirectory = home.dir.File("work"),
                                     .env = {{"HOME", home.Path()}, {"XDG_CONFIG_HOME", ""}}};
  {
    TmuxSession s({kSolinst, "--user"}, options);
    ASSERT_TRUE(s.WaitForText(kFormKeys));
    EXPECT_EQ(s.StringAt(2, 30, 40), "https://alice:***@127.0.0.1:9/cal.ics   ");
    std::string all;
    for (const std::string& line : s.Screen()) all += line + "\n";
    EXPECT_EQ(PasswordShown(all), "") << all;
    // Into the field and out again, then another field changed.
    s.SendKeys({"End", "Enter", "Enter", "+", "Enter"});
    ASSERT_TRUE(s.WaitForText("Report Type Monthly"));
    EXPECT_EQ(s.StringAt(2, 30, 40), "https://alice:***@127.0.0.1:9/cal.ics   ");
    s.SendKeys({"F10"});
    ASSERT_TRUE(s.WaitForText("Defaults of this user saved for SOLMEK 1.04"));
    EXPECT_EQ(s.WaitForExit(), 0);
    all.clear();
    for (const std::string& line : s.Screen()) all += line + "\n";
    EXPECT_TRUE(Has(all, "Lines of the old file not taken:")) << all;
    EXPECT_TRUE(Has(all, "no \"=\" in \"Default Output Disk File https://host/x\"")) << all;
    EXPECT_EQ(PasswordShown(all), "") << all;
  }
  EXPECT_EQ(ReadFile(home.File()),
            kHeader + "Appointment File Location = " + kSecretUrl + "\nReport Type = Monthly\n");

  // The path edited behind the masked password: the password stays.
  {
    TmuxSession s({kSolinst, "--user"}, options);
    ASSERT_TRUE(s.WaitForText(kFormKeys));
    s.SendKeys({"End", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace",
                "team.ics", "Enter"});
    ASSERT_TRUE(s.WaitForText("https://alice:***@127.0.0.1:9/team.ics"));
    std::string all;
    for (const std::string& line : s.Screen()) all += line + "\n";
    EXPECT_EQ(PasswordShown(all), "") << all;
    s.SendKeys({"F10"});
    ASSERT_TRUE(s.WaitForText("Defaults of this user saved for SOLMEK 1.04"));
    EXPECT_EQ(s.WaitForExit(), 0);
  }
  EXPECT_EQ(ReadFile(home.File()), kHeader +
                                       "Appointment File Location = "
                                       "https://alice:Qx7@Zk9@Wv3@127.0.0.1:9/team.ics\n"
                                       "Report Type = Monthly\n");
}

}  // namespace
}  // namespace solmek::testing
