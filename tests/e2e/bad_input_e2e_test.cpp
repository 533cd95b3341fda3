// Bad input through the real programs: what the user sees, the exit code, and what is kept.
// Each test here backs one row of the "Bad input" table in README.md.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/as_nobody.h"
#include "tests/support/calendar_builder.h"
#include "tests/support/patched_program.h"
#include "tests/support/program_runner.h"
#include "tests/support/task_builder.h"
#include "tests/support/tmux_session.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;
const std::string kSolinst = SOLINST_BINARY;
const std::string kShortHelp = "  Enter: SOLMEK /? for Short Help.\n";
const std::string kNoRepeats =
    "  *** Warning: - No Repeating Appointments Found. Possible Bad .APP File.\n";
const std::string kTaskError = "  *** Warning: - Error Reading Resident TaskManager File!\n";
const std::string kFormKeys = "<F1> Help; <F10> Save & Exit; <ESC> Cancel & Exit";
const std::string kSuccess = "Defaults successfully installed for SOLMEK 1.04";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The pages of a report file: the count of form feeds.
size_t PageCount(const std::string& report) {
  return static_cast<size_t>(std::count(report.begin(), report.end(), '\f'));
}

// A calendar of one entry on 14 May 1995, written to `path`.
void OneDayCalendar(const std::string& path) {
  CalendarBuilder()
      .Add(DayRecord{.text = "Mother's Day", .items = {{.hour = 9, .text = "Brunch"}}})
      .WriteTo(path);
}

// solmek in `dir` with `args` and a daily report of 14 May 1995 to out.rpt unless the
// arguments name their own.
ProgramRun Solmek(const TempDir& dir, std::vector<std::string> args) {
  return RunProgram(kSolmek, args,
                    {.workingDirectory = dir.Path(), .fakeTime = "1995-05-14 08:30:00"});
}

struct FatalCase {
  const char* name;
  std::vector<std::string> args;
  std::string error;  // the line after "*** ERROR! - "
};

// Every fatal error: exit code 1, the error and the short-help line, no report file.
TEST(BadInput, FatalErrorsWriteNoReport) {
  const FatalCase cases[] = {
      {"missing calendar",
       {"/C", "missing.app", "/F", "out.rpt"},
       "missing.app Not Found or Invalid Calendar File Specified."},
      {"directory as calendar",
       {"/C", "folder", "/F", "out.rpt"},
       "folder Not Found or Invalid Calendar File Specified."},
      {"output in a missing folder",
       {"/F", "nowhere/out.rpt"},
       "nowhere/out.rpt: No such file or directory"},
      {"begin date not a date",
       {"/B", "13/45/95", "/F", "out.rpt"},
       "13/45/95 Invalid Begin Date Specified."},
      {"begin date missing", {"/F", "out.rpt", "/B"}, "/B Invalid Begin Date Specified."},
      {"begin date before 1900",
       {"/B", "01/01/1899", "/F", "out.rpt"},
       "01/01/1899 Invalid Begin Date Specified."},
      {"end date after 2078",
       {"/E", "01/01/2079", "/F", "out.rpt"},
       "01/01/2079 Invalid End Date Specified."},
      {"end date not a day",
       {"/E", "02/30/95", "/F", "out.rpt"},
       "02/30/95 Invalid End Date Specified."},
      {"begin date with a time",
       {"/B", "2026-01-05T10:00", "/F", "out.rpt"},
       "2026-01-05T10:00 Invalid Begin Date Specified."},
      {"end date with trailing text",
       {"/E", "12/14/2026x", "/F", "out.rpt"},
       "12/14/2026x Invalid End Date Specified."},
  };
  for (const FatalCase& c : cases) {
    TempDir dir;
    OneDayCalendar(dir.File("PERSONAL.APP"));
    mkdir(dir.File("folder").c_str(), 0755);
    ProgramRun r = Solmek(dir, c.args);
    EXPECT_EQ(r.exitCode, 1) << c.name;
    EXPECT_TRUE(Contains(r.err, "  *** ERROR! - " + c.error + "\n" + kShortHelp)) << c.name << "\n"
                                                                                  << r.err;
    EXPECT_NE(access(dir.File("out.rpt").c_str(), F_OK), 0) << c.name;
  }
}

// A calendar that is empty, cut short or holds no repeat block: the warning, one key, and
// the report of what could be read.
TEST(BadInput, EmptyAndTruncatedCalendarsGiveAWarningAndAReport) {
  std::vector<uint8_t> whole = CalendarBuilder()
                                   .Add(DayRecord{.text = "Mother's Day"})
                                   .Add(DayRecord{.day = 15, .text = "Monday"})
                                   .Build();
  std::vector<uint8_t> day14 = CalendarBuilder::DayBlock(DayRecord{.text = "Mother's Day"});
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool dayKept;
  } cases[] = {
      {"empty", {}, false},
      {"header only", std::vector<uint8_t>(whole.begin(), whole.begin() + 16), false},
      // The header, the first day block whole, the second cut in its middle.
      {"cut in the second day",
       std::vector<uint8_t>(whole.begin(), whole.begin() + 16 + day14.size() + 9), true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir.File("PERSONAL.APP"), std::string(c.bytes.begin(), c.bytes.end()));
    ProgramRun r = Solmek(dir, {"/D", "2", "/F", "out.rpt"});
    EXPECT_EQ(r.exitCode, 0) << c.name;
    EXPECT_TRUE(Contains(r.err, kNoRepeats)) << c.name << "\n" << r.err;
    std::string report = ReadFile(dir.File("out.rpt"));
    EXPECT_EQ(PageCount(report), 2u) << c.name;
    EXPECT_EQ(Contains(report, "Mother's Day"), c.dayKept) << c.name;
    EXPECT_FALSE(Contains(report, "Monday")) << c.name;
  }
}

// A file of another program (text here) reads as a first block far longer than the window:
// the run stops with the record-size error. The report file was opened before, but it is
// emptied only when the report begins, so an earlier report of that name is kept.
TEST(BadInput, ForeignCalendarStopsTheRun) {
  TempDir dir;
  WriteFile(dir.File("notes.txt"), "Shopping list: milk, bread, eggs and a new kettle\n");
  WriteFile(dir.File("out.rpt"), "last week's report");
  WriteFile(dir.File("out.pdf"), "last week's PDF");
  ProgramRun r = Solmek(dir, {"/C", "notes.txt", "/F", "out.rpt"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Contains(
      r.err, "  *** ERROR! - SK+ Record Size Exceeded VEDNIX Limit. Processing TERMINATED!\n" +
                 kShortHelp))
      << r.err;
  EXPECT_EQ(ReadFile(dir.File("notes.txt")), "Shopping list: milk, bread, eggs and a new kettle\n");
  EXPECT_EQ(ReadFile(dir.File("out.rpt")), "last week's report");
  r = Solmek(dir, {"/C", "notes.txt", "/F", "out.pdf"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(ReadFile(dir.File("out.pdf")), "last week's PDF");
  // A run that writes replaces the file whole.
  WriteFile(dir.File("PERSONAL.APP"), "");
  r = Solmek(dir, {"/W", "/F", "out.rpt"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFile(dir.File("out.rpt")).substr(0, 2), " =");
  EXPECT_EQ(ReadFile(dir.File("out.rpt")).find("last week"), std::string::npos);
}

// Block and sub-record lengths that lie: never read outside the file or the block.
TEST(BadInput, LyingBlockAndSubRecordLengths) {
  auto withLength = [](std::vector<uint8_t> block, int32_t length) {
    for (int i = 0; i < 4; ++i)
      block[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
    return block;
  };
  auto padded = [](std::vector<uint8_t> block, size_t size) {
    block.resize(size, 0);
    return block;
  };
  std::vector<uint8_t> day = CalendarBuilder::DayBlock(DayRecord{.day = 15, .text = "Monday"});
  // A note sub-record that claims more than its block holds.
  DayRecord noted{.text = "Mother's Day", .dayNote = "call mum"};
  std::vector<uint8_t> lyingNote = CalendarBuilder::DayBlock(noted);
  size_t note = lyingNote.size() - CalendarBuilder::NoteSubRecord("call mum").size();
  lyingNote[note] = 0xF0;
  lyingNote[note + 1] = 0x0F;
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    int exitCode;
    std::string line;  // on the console
  } cases[] = {
      {"longer than the rest of the file", withLength(day, 60000), 0, kNoRepeats},
      {"longer than the window", padded(withLength(day, 70000), 70000), 1,
       "  *** ERROR! - SK+ Record Size Exceeded VEDNIX Limit. Processing TERMINATED!\n"},
      {"longer than the window and the file", withLength(day, 70000), 0, kNoRepeats},
      {"negative", withLength(day, -20), 0, kNoRepeats},
      {"shorter than its header", withLength(day, 5), 0, kNoRepeats},
      {"zero", withLength(day, 0), 0, kNoRepeats},
      {"note longer than its block", lyingNote, 0,
       "SOLMEK 1.04 : SOLMEK being routed to: out.rpt\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    CalendarBuilder().AddRawBlock(c.block).WriteTo(dir.File("PERSONAL.APP"));
    ProgramRun r = Solmek(dir, {"/D", "2", "/F", "out.rpt"});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name << "\n" << r.err;
    EXPECT_TRUE(Contains(r.err, c.line)) << c.name << "\n" << r.err;
    if (c.exitCode == 0) {
      std::string report = ReadFile(dir.File("out.rpt"));
      EXPECT_EQ(PageCount(report), 2u) << c.name;
      if (c.block == lyingNote) {
        // The day is read; its note, which would run past the block, is not attached.
        EXPECT_TRUE(Contains(report, "Mother's Day")) << report;
        EXPECT_FALSE(Contains(report, "call mum")) << report;
      }
    }
  }
}

// A calendar of 10 MB: day blocks of a thousand days around the range, the table full. The
// report has the entries the table held, the limit warning says how many were skipped.
TEST(BadInput, TenMegabyteCalendar) {
  CalendarBuilder b;
  std::vector<TimedItem> items;
  for (int i = 0; i < 40; ++i)
    items.push_back({.hour = 8 + i % 12, .minute = i % 60, .text = "Meeting " + std::to_string(i)});
  for (int d = 1; d <= 28; ++d) b.Add(DayRecord{.day = d, .text = "Busy day", .items = items});
  std::vector<uint8_t> filler = CalendarBuilder::DayBlock(
      DayRecord{.year = 1990, .month = 1, .day = 1, .text = std::string(60, 'x')});
  std::vector<uint8_t> bytes = b.WithoutRepeatBlock().Build();
  while (bytes.size() < 10u * 1024 * 1024) bytes.insert(bytes.end(), filler.begin(), filler.end());
  std::vector<uint8_t> tail = CalendarBuilder().Build();
  bytes.insert(bytes.end(), tail.begin() + 16, tail.end());  // the repeat block closes the file
  TempDir dir;
  WriteFile(dir.File("PERSONAL.APP"), std::string(bytes.begin(), bytes.end()));
  ProgramRun r = Solmek(dir, {"/B", "05/01/95", "/M", "/F", "out.rpt"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // 28 days of 41 entries: 1148 offered, 845 kept.
  EXPECT_TRUE(Contains(r.err, "  *** Warning: Appointment Limit Exceeded. ")) << r.err;
  EXPECT_TRUE(Contains(r.err, "303 Appointment Records Skipped!")) << r.err;
  EXPECT_EQ(PageCount(ReadFile(dir.File("out.rpt"))), 1u);
}

// Task files that cannot be used: the warning with the file name, one key, and the report
// without tasks.
TEST(BadInput, UnusableTaskFilesGiveAWarningAndAReportWithoutTasks) {
  std::vector<uint8_t> two = TaskFileBuilder()
                                 .Add({.description = "Pay the rent"})
                                 .Add({.description = "Call Bob"})
                                 .Build();
  struct Case {
    const char* name;
    std::string file;
    std::vector<uint8_t> bytes;  // written unless a folder
  } cases[] = {
      {"odd length", "RTM.DAT", std::vector<uint8_t>(two.begin(), two.begin() + 430 + 99)},
      {"shorter than a record", "RTM.DAT", std::vector<uint8_t>(two.begin(), two.begin() + 429)},
      {"empty", "RTM.DAT", {}},
      {"missing", "none.dat", {}},
      {"a folder", "folder", {}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    OneDayCalendar(dir.File("PERSONAL.APP"));
    if (std::string(c.name) == "a folder") {
      mkdir(dir.File("folder").c_str(), 0755);
    } else if (std::string(c.name) != "missing") {
      WriteFile(dir.File(c.file), std::string(c.bytes.begin(), c.bytes.end()));
    }
    ProgramRun r = Solmek(dir, {"/D", "/T", c.file, "/F", "out.rpt"});
    EXPECT_EQ(r.exitCode, 0) << c.name;
    EXPECT_TRUE(Contains(r.err, kTaskError + "      File Name: " + c.file + "\n")) << c.name << "\n"
                                                                                   << r.err;
    std::string report = ReadFile(dir.File("out.rpt"));
    EXPECT_TRUE(Contains(report, "Brunch")) << c.name;
    EXPECT_FALSE(Contains(report, "Pay the rent")) << c.name;
    if (!c.bytes.empty()) {
      EXPECT_EQ(ReadFile(dir.File(c.file)), std::string(c.bytes.begin(), c.bytes.end()));
    }
  }
}

// Runs `args` as the user nobody when the tests run as root (root reads every file), else as
// ourselves; the folder must be open to nobody.
ProgramRun RunAsNobody(const TempDir& dir, const std::string& program,
                       const std::vector<std::string>& args) {
  chmod(dir.Path().c_str(), 0777);
  std::vector<std::string> command = AsNobody({program});
  command.insert(command.end(), args.begin(), args.end());
  return RunProgram(command.front(), {command.begin() + 1, command.end()},
                    {.workingDirectory = dir.Path()});
}

TEST(BadInput, UnreadableCalendarAndTaskFile) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "no setpriv to drop root";
  TempDir dir;
  OneDayCalendar(dir.File("PERSONAL.APP"));
  OneDayCalendar(dir.File("locked.app"));
  TaskFileBuilder().Add({.description = "Pay the rent"}).WriteTo(dir.File("RTM.DAT"));
  chmod(dir.File("locked.app").c_str(), 0);
  chmod(dir.File("RTM.DAT").c_str(), 0);

  ProgramRun r =
      RunAsNobody(dir, kSolmek, {"/C", "locked.app", "/B", "05/14/95", "/D", "/F", "out.rpt"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(
      Contains(r.err, "  *** ERROR! - locked.app Not Found or Invalid Calendar File Specified.\n"))
      << r.err;
  EXPECT_NE(access(dir.File("out.rpt").c_str(), F_OK), 0);

  r = RunAsNobody(dir, kSolmek, {"/B", "05/14/95", "/D", "/T", "/F", "out.rpt"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Contains(r.err, kTaskError + "      File Name: RTM.DAT\n")) << r.err;
  EXPECT_TRUE(Contains(ReadFile(dir.File("out.rpt")), "Brunch"));
}

// The report never replaces an input of its run; a full disk ends the run with the system's
// reason and exit code 1.
TEST(BadInput, OutputThatCannotTakeTheReport) {
  TempDir dir;
  OneDayCalendar(dir.File("PERSONAL.APP"));
  TaskFileBuilder().Add({.description = "Pay the rent"}).WriteTo(dir.File("RTM.DAT"));
  const std::string calendar = ReadFile(dir.File("PERSONAL.APP"));
  const std::string tasks = ReadFile(dir.File("RTM.DAT"));
  ASSERT_EQ(symlink("PERSONAL.APP", dir.File("link.app").c_str()), 0);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {"the calendar",
       {"/D", "/F", "PERSONAL.APP"},
       "PERSONAL.APP: is an input file of this run; the report is not written over it."},
      {"the calendar by another name",
       {"/D", "/F", "link.app"},
       "link.app: is an input file of this run; the report is not written over it."},
      {"the task file",
       {"/D", "/T", "/F", "./RTM.DAT"},
       "./RTM.DAT: is an input file of this run; the report is not written over it."},
      {"a full disk", {"/D", "/F", "/dev/full"}, "/dev/full: No space left on device"},
  };
  for (const Case& c : cases) {
    ProgramRun r = Solmek(dir, c.args);
    EXPECT_EQ(r.exitCode, 1) << c.name;
    EXPECT_TRUE(Contains(r.err, "  *** ERROR! - " + c.error + "\n" + kShortHelp)) << c.name << "\n"
                                                                                  << r.err;
    EXPECT_EQ(ReadFile(dir.File("PERSONAL.APP")), calendar) << c.name;
    EXPECT_EQ(ReadFile(dir.File("RTM.DAT")), tasks) << c.name;
  }
}

// A report on standard output never lands in an input either: standard output appended or
// redirected to the calendar or the task file (also by a link) ends the run before a byte is
// written; another file, or a device, takes the report.
TEST(BadInput, StandardOutputThatIsAnInput) {
  TempDir dir;
  OneDayCalendar(dir.File("PERSONAL.APP"));
  TaskFileBuilder().Add({.description = "Pay the rent"}).WriteTo(dir.File("RTM.DAT"));
  const std::string calendar = ReadFile(dir.File("PERSONAL.APP"));
  const std::string tasks = ReadFile(dir.File("RTM.DAT"));
  ASSERT_EQ(symlink("PERSONAL.APP", dir.File("link.app").c_str()), 0);
  const std::string kInput = ": is an input file of this run; the report is not written over it.";
  struct Case {
    const char* name;
    std::string shell;  // the run, with its redirection of standard output
    std::string error;  // empty: the report goes to report.txt or the device
  } cases[] = {
      {"appended to the calendar", "\"$0\" /D >> PERSONAL.APP", "PERSONAL.APP" + kInput},
      {"appended to the calendar by a link", "\"$0\" /D /C link.app >> PERSONAL.APP",
       "link.app" + kInput},
      {"appended to the task file", "\"$0\" /D /T >> RTM.DAT", "RTM.DAT" + kInput},
      {"over the calendar, read and write", "\"$0\" /D 1<> PERSONAL.APP", "PERSONAL.APP" + kInput},
      {"another file", "\"$0\" /D >> report.txt", ""},
      {"a device", "\"$0\" /D > /dev/null", ""},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir.File("report.txt"));
    ProgramRun r = RunProgram("/bin/sh", {"-c", "exec " + c.shell, kSolmek},
                              {.workingDirectory = dir.Path(), .fakeTime = "1995-05-14 08:30:00"});
    // Sizes first: a changed input shows as its grown length, not as a page of bytes.
    EXPECT_EQ(ReadFile(dir.File("PERSONAL.APP")).size(), calendar.size()) << c.name;
    EXPECT_TRUE(ReadFile(dir.File("PERSONAL.APP")) == calendar) << c.name;
    EXPECT_TRUE(ReadFile(dir.File("RTM.DAT")) == tasks) << c.name;
    WriteFile(dir.File("PERSONAL.APP"), calendar);
    WriteFile(dir.File("RTM.DAT"), tasks);
    if (c.error.empty()) {
      EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.err;
      if (Contains(c.shell, "report.txt")) {
        EXPECT_TRUE(Contains(ReadFile(dir.File("report.txt")), "Brunch")) << c.name;
      }
      continue;
    }
    EXPECT_EQ(r.exitCode, 1) << c.name;
    EXPECT_TRUE(Contains(r.err, "  *** ERROR! - " + c.error + "\n" + kShortHelp)) << c.name << "\n"
                                                                                  << r.err;
  }
}

// Names in a folder, sorted.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A disk that fills while the report is written (a preloaded write that fails with ENOSPC
// after some bytes): the run ends with the system's reason, the earlier report keeps its
// bytes, and no temporary file is left. The same run on a disk with room replaces the report
// and keeps its mode (and owner, when run as root); a new report gets the mode of a plain
// create.
TEST(BadInput, DiskFillingDuringTheReport) {
  const mode_t mask = umask(0);
  umask(mask);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string file;
  } cases[] = {
      {"text file", {"/D", "30", "/F", "out.rpt"}, "out.rpt"},
      {"UTF-8 file", {"/D", "30", "--utf8", "/F", "out.txt"}, "out.txt"},
      {"PDF file", {"/D", "30", "/F", "out.pdf"}, "out.pdf"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    OneDayCalendar(dir.File("PERSONAL.APP"));
    std::vector<std::string> args = {"/B", "05/14/95"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::map<std::string, std::string> full = {
        {"LD_PRELOAD", FULL_DISK_SHIM}, {"FULL_DISK_DIR", dir.Path()}, {"FULL_DISK_BYTES", "5000"}};

    // A new report on a full disk: no file at all.
    ProgramRun r = RunProgram(kSolmek, args, {.workingDirectory = dir.Path(), .env = full});
    EXPECT_EQ(r.exitCode, 1) << c.name << "\n" << r.err;
    EXPECT_TRUE(
        Contains(r.err, "  *** ERROR! - " + c.file + ": No space left on device\n" + kShortHelp))
        << c.name << "\n"
        << r.err;
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"PERSONAL.APP"}) << c.name;

    // A new report on a disk with room: the mode of a plain create.
    r = RunProgram(kSolmek, args, {.workingDirectory = dir.Path()});
    ASSERT_EQ(r.exitCode, 0) << c.name << "\n" << r.err;
    struct stat st {};
    ASSERT_EQ(stat(dir.File(c.file).c_str(), &st), 0) << c.name;
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask) << c.name;
    const std::string report = ReadFile(dir.File(c.file));
    EXPECT_GT(report.size(), 5000u) << c.name;

    // An earlier report on a full disk: kept as it was.
    const std::string earlier = "the earlier report\r\n";
    WriteFile(dir.File(c.file), earlier);
    ASSERT_EQ(chmod(dir.File(c.file).c_str(), 0640), 0);
    const bool root = geteuid() == 0;
    if (root) {
      ASSERT_EQ(chown(dir.File(c.file).c_str(), 65534, 65534), 0);
    }
    r = RunProgram(kSolmek, args, {.workingDirectory = dir.Path(), .env = full});
    EXPECT_EQ(r.exitCode, 1) << c.name << "\n" << r.err;
    EXPECT_TRUE(Contains(r.err, c.file + ": No space left on device\n")) << c.name << "\n" << r.err;
    EXPECT_TRUE(ReadFile(dir.File(c.file)) == earlier)
        << c.name << ": " << ReadFile(dir.File(c.file)).size() << " bytes";
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"PERSONAL.APP", c.file}))
        << c.name;

    // The same with room: the report replaces it, mode and owner kept.
    r = RunProgram(kSolmek, args, {.workingDirectory = dir.Path()});
    ASSERT_EQ(r.exitCode, 0) << c.name << "\n" << r.err;
    EXPECT_EQ(ReadFile(dir.File(c.file)).size(), report.size()) << c.name;
    ASSERT_EQ(stat(dir.File(c.file).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << c.name;
    if (root) {
      EXPECT_EQ(st.st_uid, 65534u) << c.name;
    }
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"PERSONAL.APP", c.file}))
        << c.name;
  }
}

// Devices and FIFOs take the report as they are, in place: /dev/null, /dev/stdout, a FIFO
// with a reader.
TEST(BadInput, DevicesAndFifosAreWrittenInPlace) {
  TempDir dir;
  OneDayCalendar(dir.File("PERSONAL.APP"));
  ProgramRun r = Solmek(dir, {"/D", "/B", "05/14/95", "/F", "/dev/null"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  r = Solmek(dir, {"/D", "/B", "05/14/95", "/F", "/dev/stdout"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "Brunch")) << r.out;
  ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
  r = RunProgram(
      "/bin/sh",
      {"-c", "cat pipe > got.rpt & \"$0\" /D /B 05/14/95 /F pipe; s=$?; wait; exit $s", kSolmek},
      {.workingDirectory = dir.Path()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Contains(ReadFile(dir.File("got.rpt")), "Brunch"));
  EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"PERSONAL.APP", "got.rpt", "pipe"}));
}

// Numbers that are missing, huge or negative: the run goes on with the default count, or with
// what the low 16 bits give, and says so where a warning is due.
TEST(BadInput, OptionsWithOddNumbers) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    size_t pages;
    std::string warning;  // on the console, when one is given
  } cases[] = {
      {"count missing", {"/D", "/F", "out.rpt"}, 1, ""},
      {"count huge", {"/D", "99999", "/F", "out.rpt"}, 1, ""},
      {"count past the limit", {"/D", "367", "/F", "out.rpt"}, 1, ""},
      {"count at the limit", {"/D", "366", "/F", "out.rpt"}, 366, ""},
      {"count negative", {"/D", "-5", "/F", "out.rpt"}, 1, "Unrecognized option: -5\n"},
      {"count of 65539 is 3", {"/D", "65539", "/F", "out.rpt"}, 3, ""},
      {"note limit negative", {"/D", "/N", "-3", "/F", "out.rpt"}, 1, ""},
      {"note limit missing", {"/D", "/F", "out.rpt", "/N"}, 1, ""},
      {"end before begin",
       {"/D", "/B", "05/14/95", "/E", "05/01/95", "/F", "out.rpt"},
       1,
       "  *** Warning: - End Date < Begin Date --- Begin/End Date Forced Equal\n"},
      {"months past 2078", {"/B", "12/01/78", "/M", "5", "/F", "out.rpt"}, 1, ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    OneDayCalendar(dir.File("PERSONAL.APP"));
    ProgramRun r = Solmek(dir, c.args);
    EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.err;
    if (!c.warning.empty()) {
      EXPECT_TRUE(Contains(r.err, c.warning)) << c.name << "\n" << r.err;
    }
    EXPECT_EQ(PageCount(ReadFile(dir.File("out.rpt"))), c.pages) << c.name;
  }
}

// The installer searches for the ID string from the end of the file, so a file that holds it
// twice gets the last copy patched. The built program holds it once, which makes the search
// unambiguous.
TEST(BadInput, ProgramFileWithTheIdStringTwice) {
  std::string program = ReadFile(kSolmek);
  size_t first = program.find(kId);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(program.find(kId, first + 1), std::string::npos)
      << "the built solmek holds the ID twice";

  TempDir dir;
  std::string twice = program + program.substr(first, 337);
  WriteFile(dir.File("solmek"), twice);
  chmod(dir.File("solmek").c_str(), 0755);
  TmuxSession s({kSolinst}, {.workingDirectory = dir.Path()});
  ASSERT_TRUE(s.WaitForText(kFormKeys));
  s.SendKeys({"C-y", "other.app", "Enter", "F10"});
  ASSERT_TRUE(s.WaitForText(kSuccess));
  EXPECT_EQ(s.WaitForExit(), 0);
  std::string after = ReadFile(dir.File("solmek"));
  ASSERT_EQ(after.size(), twice.size());
  EXPECT_TRUE(after.substr(0, program.size()) == program) << "the first copy was changed";
  EXPECT_EQ(after.substr(program.size() + 14, 9), "other.app");
}

}  // namespace
}  // namespace solmek::testing
