// Printed reports through a real CUPS scheduler: the bytes the printer gets, the printer
// strings, a stopped queue, a queue named by the user, no printer at all.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "tests/support/calendar_builder.h"
#include "tests/support/cups_server.h"
#include "tests/support/patched_program.h"
#include "tests/support/program_runner.h"
#include "tests/support/tmux_session.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;
const std::string kNow = "1995-05-14 08:30:00";
const std::string kNotReady =
    "  *** Warning: Printer Not Ready - Please Turn On Printer!\nPress any key to continue...";
const std::string kRoutedToPrinter = "SOLMEK 1.04 : SOLMEK being routed to: Printer (LPT1)\n";
const std::string kFatalTail = "\n  Enter: SOLMEK /? for Short Help.\n";
const std::string kFatalPrinter = "  *** ERROR! - Printer (LPT1): ";
// Printer strings with control bytes, to show that nothing on the way changes them.
const std::string kSetup = "\x1b@\x1b(s12H SETUP";
const std::string kTermination = "\x1b@END\x0c";
// Offsets of the printer strings in the defaults block.
constexpr size_t kPrinterSetupAt = 264;
constexpr size_t kPrinterTerminationAt = 294;

/// The line after a printed report: the queue and the job's id there.
std::string PrintedLine(const std::string& queue, int id) {
  return "  Printed on " + queue + " as job " + std::to_string(id) + ".\n";
}

size_t Count(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

/// The printer's copy of a report as the disk file holds it: the set-up line first, the
/// termination string last.
std::string PrinterBytes(const std::string& report, const std::string& setup,
                         const std::string& termination) {
  std::string lead = setup.empty() ? "" : setup + "\r\n";
  return lead + report + termination;
}

/// A monthly page of a disk file (plain characters) as the printer gets it: the title line,
/// the weekday header and line 5 of every week row end with a carriage return alone, so the
/// rule line below prints over them; those lines do not count towards the page length, so
/// the notes box gets one more empty line for every week row.
std::string MonthlyPrinterPages(const std::string& fileReport) {
  const std::string bottom = " " + std::string(77, '_') + " ";
  const std::string blank = "|" + std::string(77, ' ') + "|";
  std::string result;
  size_t pageStart = 0;
  while (pageStart < fileReport.size()) {
    size_t ff = fileReport.find('\x0c', pageStart);
    if (ff == std::string::npos) ff = fileReport.size();
    std::string page = fileReport.substr(pageStart, ff - pageStart);
    std::vector<std::string> lines;
    for (size_t at = 0; at < page.size();) {
      size_t end = page.find("\r\n", at);
      if (end == std::string::npos) end = page.size();
      lines.push_back(page.substr(at, end - at));
      at = end + 2;
    }
    std::vector<bool> overprint(lines.size(), false);
    if (lines.size() > 6) overprint[3] = overprint[5] = true;  // title, weekday header
    size_t rows = 0;
    for (size_t row = 7; row + 5 < lines.size(); row += 6) {
      overprint[row + 4] = true;
      ++rows;
      if (lines[row + 5] == bottom) break;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i + 1 == lines.size()) {
        for (size_t k = 0; k < rows; ++k) result += blank + "\r\n";
      }
      result += lines[i] + (overprint[i] ? "\r" : "\r\n");
    }
    if (ff < fileReport.size()) result += '\x0c';
    pageStart = ff + 1;
  }
  return result;
}

/// A calendar with something on several days of May 1995.
void WriteCalendar(const std::string& path) {
  CalendarBuilder()
      .Add(DayRecord{.month = 5,
                     .day = 14,
                     .text = "Mother's Day",
                     .items = {{.hour = 9, .text = "Breakfast"}, {.hour = 14, .text = "Visit"}}})
      .Add(DayRecord{
          .month = 5, .day = 16, .items = {{.hour = 10, .minute = 30, .text = "Dentist"}}})
      .Add(DayRecord{.month = 5, .day = 29, .text = "Memorial Day", .holiday = true})
      .WriteTo(path);
}

/// A copy of the report program with printer strings patched into its defaults block.
std::string PrinterStringsProgram(const TempDir& dir, const std::string& setup,
                                  const std::string& termination) {
  return PatchedProgramTree(kSolmek, dir, [&](DefaultsBlock& b) {
    b.SetString(kPrinterSetupAt, kPrinterStringCapacity, setup);
    b.SetString(kPrinterTerminationAt, kPrinterStringCapacity, termination);
  });
}

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(cups_.Start(error)) << error;
    ASSERT_TRUE(cups_.AddQueue("capture", true, error)) << error;
    WriteCalendar(dir_.File("PERSONAL.APP"));
    program_ = PrinterStringsProgram(dir_, kSetup, kTermination);
  }

  ProgramRun Run(const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& extraEnv = {}) {
    std::map<std::string, std::string> env = cups_.ClientEnv();
    for (const auto& [k, v] : extraEnv) env[k] = v;
    return RunProgram(program_, args,
                      {.workingDirectory = dir_.Path(), .fakeTime = kNow, .env = env});
  }

  /// The report as a disk file holds it, from the same program and options with /F.
  std::string FileReport(std::vector<std::string> args) {
    args.insert(args.end(), {"/F", "file.rpt"});
    ProgramRun r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string report = ReadFile(dir_.File("file.rpt"));
    // Every run here has pages: a range always gives at least one.
    EXPECT_FALSE(report.empty());
    return report;
  }

  /// Whether the scheduler lists a job with this id on `queue` (done or not).
  bool CupsHasJob(const std::string& queue, int id) {
    ProgramRun r = cups_.Tool("/usr/bin/lpstat", {"-W", "all", "-o", queue});
    return r.out.find(queue + "-" + std::to_string(id) + " ") != std::string::npos;
  }

  /// The bytes of the one job the run sent to `queue`.
  std::string OnlyJob(const std::string& queue = "capture") {
    std::vector<int> ids = cups_.JobIds(false);
    EXPECT_EQ(ids.size(), 1u);
    if (ids.empty()) return "(no job)";
    return cups_.WaitForJob(queue, ids.front()).value_or("(job never reached the device)");
  }

  CupsServer cups_;
  TempDir dir_;
  std::string program_;
};

TEST_F(PrinterTest, PrintedDailyAndWeeklyReportsAreTheFileReportBetweenThePrinterStrings) {
  const std::vector<std::string> cases[] = {
      {"/B", "05/14/95", "/D", "3"},
      {"/B", "05/14/95", "/W", "2"},
      {"/B", "05/14/95", "/W", "/G"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[2] + (args.size() > 4 ? " " + args[4] : ""));
    std::string report = FileReport(args);
    std::vector<std::string> printArgs = args;
    printArgs.push_back("/P");
    std::vector<int> before = cups_.JobIds(false);
    ProgramRun r = Run(printArgs);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("Warning"), std::string::npos) << r.err;
    std::vector<int> after = cups_.JobIds(false);
    ASSERT_EQ(after.size(), before.size() + 1);
    // The routing line, then the queue and the id of the job the scheduler has; nothing after.
    EXPECT_TRUE(r.err.ends_with(kRoutedToPrinter + PrintedLine("capture", after.back()))) << r.err;
    EXPECT_TRUE(CupsHasJob("capture", after.back()));
    std::string printed = cups_.WaitForJob("capture", after.back()).value_or("(no job)");
    std::string expected = PrinterBytes(report, kSetup, kTermination);
    EXPECT_EQ(printed, expected) << ShortDiff(expected, printed);
  }
}

TEST_F(PrinterTest, MonthlyPagesOverprintAndUsePlainCharactersEvenWithLineDraw) {
  std::string report = FileReport({"/B", "05/14/95", "/M"});
  ProgramRun r = Run({"/B", "05/14/95", "/M", "/G", "/P"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string printed = OnlyJob();
  std::string expected = PrinterBytes(MonthlyPrinterPages(report), kSetup, kTermination);
  EXPECT_EQ(printed, expected) << ShortDiff(expected, printed);
  EXPECT_TRUE(std::none_of(printed.begin(), printed.end(),
                           [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
  // May 1995 has five week rows: the title, the weekday header and five row ends overprint.
  size_t loneCr = 0;
  for (size_t i = 0; i + 1 < printed.size(); ++i)
    loneCr += printed[i] == '\r' && printed[i + 1] != '\n';
  EXPECT_EQ(loneCr, 7u);
  EXPECT_EQ(printed.substr(0, kSetup.size() + 2), kSetup + "\r\n");
}

TEST_F(PrinterTest, EmptyPrinterStringsSendTheReportAlone) {
  std::string plain = PrinterStringsProgram(dir_, "", "");
  ProgramRun r =
      RunProgram(plain, {"/B", "05/14/95", "/D", "/F", "file.rpt"},
                 {.workingDirectory = dir_.Path(), .fakeTime = kNow, .env = cups_.ClientEnv()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string report = ReadFile(dir_.File("file.rpt"));
  r = RunProgram(plain, {"/B", "05/14/95", "/D", "/P"},
                 {.workingDirectory = dir_.Path(), .fakeTime = kNow, .env = cups_.ClientEnv()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_FALSE(report.empty());
  // Without a set-up string no line goes before the first page.
  std::string printed = OnlyJob();
  EXPECT_EQ(printed, report) << ShortDiff(report, printed);
}

TEST_F(PrinterTest, FileAndPrinterTogetherWriteTheFileOnlyAndSendNothing) {
  ProgramRun r = Run({"/B", "05/14/95", "/W", "/P", "/F", "both.rpt"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(dir_.File("both.rpt")));
  std::string file = ReadFile(dir_.File("both.rpt"));
  EXPECT_EQ(file.find(kSetup), std::string::npos);
  EXPECT_EQ(file.find(kTermination), std::string::npos);
  EXPECT_EQ(r.err.find("Printer"), std::string::npos) << r.err;
  EXPECT_TRUE(cups_.JobIds(false).empty());
  EXPECT_EQ(file, FileReport({"/B", "05/14/95", "/W"}));
}

// Standard input and output are not terminals here (as from cron): the warning and its
// prompt go to standard error and nothing waits.
TEST_F(PrinterTest, StoppedQueueWarnsOnceAndStillGetsTheJob) {
  ASSERT_EQ(cups_.Tool("/usr/sbin/cupsdisable", {"capture"}).exitCode, 0);
  std::string report = FileReport({"/B", "05/14/95", "/W"});
  ProgramRun r = Run({"/B", "05/14/95", "/W", "/P"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_EQ(Count(r.err, kNotReady), 1u) << r.err;
  EXPECT_EQ(Count(r.err, "Press any key to continue..."), 1u) << r.err;
  // The warning comes before the title line, when the output is opened.
  EXPECT_LT(r.err.find(kNotReady), r.err.find("SOLMEK 1.04 : SK+ Formatted SOLMEK"));
  // The stopped queue holds the job; once started again, the printer gets it whole.
  std::vector<int> waiting = cups_.JobIds(true);
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_TRUE(r.err.ends_with(PrintedLine("capture", waiting.front()))) << r.err;
  EXPECT_TRUE(cups_.CapturedJobs("capture").empty());
  ASSERT_EQ(cups_.Tool("/usr/sbin/cupsenable", {"capture"}).exitCode, 0);
  std::string expected = PrinterBytes(report, kSetup, kTermination);
  std::string printed = cups_.WaitForJob("capture", waiting.front()).value_or("(no job)");
  EXPECT_EQ(printed, expected) << ShortDiff(expected, printed);
}

// On a terminal with standard input from elsewhere (solmek /P </dev/null): no key can be
// read, so the warning and its prompt go to standard error and the run goes on.
TEST_F(PrinterTest, StoppedQueueWarnsOnStandardErrorWhenNoKeyCanBeRead) {
  ASSERT_EQ(cups_.Tool("/usr/sbin/cupsdisable", {"capture"}).exitCode, 0);
  TmuxSession s({"/bin/sh", "-c", "exec \"$0\" /B 05/14/95 /W /P </dev/null 2>err.txt", program_},
                {.workingDirectory = dir_.Path(), .env = cups_.ClientEnv(), .fakeTime = kNow});
  ASSERT_EQ(s.WaitForExit(10000), 0);
  std::string err = ReadFile(dir_.File("err.txt"));
  EXPECT_EQ(Count(err, kNotReady), 1u) << err;
  std::vector<std::string> screen = s.Screen();
  for (const std::string& row : screen) EXPECT_EQ(row.find("Printer Not Ready"), std::string::npos);
  EXPECT_EQ(cups_.JobIds(true).size(), 1u);
}

TEST_F(PrinterTest, UserChoosesTheQueue) {
  std::string error;
  ASSERT_TRUE(cups_.AddQueue("office", false, error)) << error;
  ASSERT_TRUE(cups_.AddQueue("other", false, error)) << error;
  struct Case {
    std::string name;
    std::map<std::string, std::string> env;
    std::string lpoptions;
  } cases[] = {
      {"PRINTER", {{"PRINTER", "office"}}, ""},
      {"LPDEST", {{"LPDEST", "office"}}, ""},
      {"LPDEST before PRINTER", {{"LPDEST", "office"}, {"PRINTER", "other"}}, ""},
      {"lpoptions", {}, "Default office\n"},
  };
  std::string lpoptions = cups_.ClientEnv().at("HOME") + "/.cups/lpoptions";
  std::filesystem::create_directories(cups_.ClientEnv().at("HOME") + "/.cups");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(lpoptions);
    if (!c.lpoptions.empty()) WriteFile(lpoptions, c.lpoptions);
    std::vector<int> before = cups_.JobIds(false);
    ProgramRun r = Run({"/B", "05/14/95", "/D", "/P"}, c.env);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("Warning"), std::string::npos) << r.err;
    std::vector<int> after = cups_.JobIds(false);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(r.err.ends_with(PrintedLine("office", after.back()))) << r.err;
    EXPECT_TRUE(cups_.WaitForJob("office", after.back()).has_value());
  }
  EXPECT_TRUE(cups_.CapturedJobs("capture").empty());
  EXPECT_TRUE(cups_.CapturedJobs("other").empty());
}

TEST_F(PrinterTest, QueueRefusingJobsEndsTheRun) {
  ASSERT_EQ(cups_.Tool("/usr/sbin/cupsreject", {"capture"}).exitCode, 0);
  ProgramRun r = Run({"/B", "05/14/95", "/W", "/P"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(Count(r.err, kNotReady), 1u) << r.err;
  EXPECT_NE(r.err.find("  *** ERROR! - Printer (LPT1): "), std::string::npos) << r.err;
  EXPECT_TRUE(r.err.ends_with(kFatalTail)) << r.err;
  EXPECT_TRUE(cups_.JobIds(false).empty());
}

// Without a destination no key can help: the reason alone, before anything else is written,
// and no job.
TEST_F(PrinterTest, NoDestinationEndsTheRunWithItsReasonAndNoWarning) {
  struct Case {
    std::string name;
    std::map<std::string, std::string> env;
    std::string lpoptions;
    std::string error;
  } cases[] = {
      {"unknown PRINTER",
       {{"PRINTER", "nosuch"}},
       "",
       "nosuch: PRINTER environment variable names default destination that does not exist."},
      {"unknown LPDEST",
       {{"LPDEST", "nosuch"}, {"PRINTER", "capture"}},
       "",
       "nosuch: LPDEST environment variable names default destination that does not exist."},
      {"unknown in lpoptions",
       {},
       "Default nosuch\n",
       "~/.cups/lpoptions file names default destination that does not exist."},
      // The server's default queue is removed for the last case.
      {"no default", {}, "", "No default destination."},
  };
  std::string lpoptions = cups_.ClientEnv().at("HOME") + "/.cups/lpoptions";
  std::filesystem::create_directories(cups_.ClientEnv().at("HOME") + "/.cups");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(lpoptions);
    if (!c.lpoptions.empty()) WriteFile(lpoptions, c.lpoptions);
    if (c.name == "no default") {
      ASSERT_EQ(cups_.Tool("/usr/sbin/lpadmin", {"-x", "capture"}).exitCode, 0);
    }
    ProgramRun r = Run({"/B", "05/14/95", "/W", "/P"}, c.env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, kFatalPrinter + c.error + kFatalTail);
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  EXPECT_TRUE(cups_.JobIds(false).empty());
}

TEST(PrinterServerGone, NoSchedulerEndsTheRunWithItsReasonAndNoWarning) {
  TempDir dir;
  WriteCalendar(dir.File("PERSONAL.APP"));
  std::string socket = dir.File("no-such.sock");
  ProgramRun r = RunProgram(
      kSolmek, {"/P"},
      {.workingDirectory = dir.Path(),
       .env = {{"CUPS_SERVER", socket}, {"CUPS_SERVERROOT", dir.Path()}, {"HOME", dir.Path()}}});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, kFatalPrinter + "no CUPS scheduler at " + socket +
                       ": No such file or directory" + kFatalTail);

  // A queue named by the user changes nothing: the scheduler is what is missing.
  r = RunProgram(kSolmek, {"/P"},
                 {.workingDirectory = dir.Path(),
                  .env = {{"CUPS_SERVER", socket},
                          {"CUPS_SERVERROOT", dir.Path()},
                          {"HOME", dir.Path()},
                          {"PRINTER", "office"}}});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, kFatalPrinter + "no CUPS scheduler at " + socket +
                       ": No such file or directory" + kFatalTail);

  // A socket that nobody listens on any more: refused.
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
  r = RunProgram(
      kSolmek, {"/P"},
      {.workingDirectory = dir.Path(),
       .env = {{"CUPS_SERVER", socket}, {"CUPS_SERVERROOT", dir.Path()}, {"HOME", dir.Path()}}});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err,
            kFatalPrinter + "no CUPS scheduler at " + socket + ": Connection refused" + kFatalTail);
}

// A scheduler that does not answer (stopped before the run, or once the job has begun) holds
// the run no longer than the bound on each request (SOLMEK_PRINTER_TIMEOUT seconds here, 30
// as shipped); one that dies during the job gives the connection's own reason. The runs go
// through timeout(1), so that a run that would wait forever fails the test instead.
TEST_F(PrinterTest, FrozenSchedulerBeforeTheRunEndsItAtTheBound) {
  cups_.Signal(SIGSTOP);
  std::map<std::string, std::string> env = cups_.ClientEnv();
  env["SOLMEK_PRINTER_TIMEOUT"] = "1";
  ProgramRun r = RunProgram("/usr/bin/timeout", {"60", program_, "/B", "05/14/95", "/W", "/P"},
                            {.workingDirectory = dir_.Path(), .env = env});
  cups_.Signal(SIGCONT);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.err, kFatalPrinter + "CUPS scheduler at " + cups_.Socket() +
                       ": Connection timed out" + kFatalTail);
}

TEST_F(PrinterTest, SchedulerFrozenOrKilledDuringTheJob) {
  // An empty calendar gives a warning with a key wait after the job is created: the
  // scheduler is frozen or killed there, and the report then goes to it.
  WriteFile(dir_.File("empty.app"), "");
  struct Case {
    const char* name;
    int signal;
    std::vector<std::string> reasons;  // the one the connection gives
  } cases[] = {
      {"frozen", SIGSTOP, {"Connection timed out"}},
      // The pipe breaks; libcups may then try to connect again, which is refused.
      {"killed", SIGKILL, {"Broken pipe", "Connection reset by peer", "Connection refused"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The frozen scheduler runs again before the next case; the killed one comes last.
    const size_t jobsBefore = cups_.JobIds(false).size();
    std::map<std::string, std::string> env = cups_.ClientEnv();
    env["SOLMEK_PRINTER_TIMEOUT"] = "1";
    TmuxSession s({"/usr/bin/timeout", "--foreground", "60", program_, "/C", "empty.app", "/B",
                   "05/14/95", "/D", "30", "/P"},
                  {.workingDirectory = dir_.Path(), .env = env, .fakeTime = kNow});
    ASSERT_TRUE(s.WaitForText("Press any key to continue...", 10000));
    ASSERT_EQ(cups_.JobIds(false).size(), jobsBefore + 1);
    const int job = cups_.JobIds(false).back();
    cups_.Signal(c.signal);
    s.SendKeys({"Enter"});
    std::optional<int> exit = s.WaitForExit(20000);
    cups_.Signal(SIGCONT);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, 1);
    std::string screen;
    for (const std::string& row : s.History()) screen += row + "\n";
    const std::string lead = "  *** ERROR! - Printer (LPT1): CUPS scheduler at " + cups_.Socket();
    bool named = false;
    for (const std::string& reason : c.reasons) {
      named = named || screen.find(lead + ": " + reason + "\n") != std::string::npos;
    }
    EXPECT_TRUE(named) << screen;
    EXPECT_EQ(screen.find("Success"), std::string::npos) << screen;
    // The job was cut off: the printer gets nothing of it, not even once the scheduler runs.
    EXPECT_FALSE(cups_.WaitForJob("capture", job, 3).has_value());
  }
}

}  // namespace
}  // namespace solmek::testing

namespace solmek::testing {
namespace {

// A queue with a driver that takes PDF as it is: the capture device receives the PDF.
const char* const kPdfDriverPpd =
    "*PPD-Adobe: \"4.3\"\n"
    "*FormatVersion: \"4.3\"\n"
    "*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n"
    "*PCFileName: \"SOLPDF.PPD\"\n"
    "*Manufacturer: \"Sol\"\n"
    "*Product: \"(Sol PDF)\"\n"
    "*ModelName: \"Sol PDF Printer\"\n"
    "*ShortNickName: \"Sol PDF Printer\"\n"
    "*NickName: \"Sol PDF Printer\"\n"
    "*PSVersion: \"(3010.000) 0\"\n"
    "*LanguageLevel: \"3\"\n"
    "*ColorDevice: False\n"
    "*DefaultColorSpace: Gray\n"
    "*FileSystem: False\n"
    "*Throughput: \"1\"\n"
    "*cupsFilter: \"application/pdf 0 -\"\n"
    "*OpenUI *PageSize: PickOne\n"
    "*DefaultPageSize: A4\n"
    "*PageSize A4: \"\"\n"
    "*CloseUI: *PageSize\n"
    "*DefaultPageRegion: A4\n"
    "*PageRegion A4: \"\"\n"
    "*DefaultImageableArea: A4\n"
    "*ImageableArea A4: \"0 0 595 842\"\n"
    "*DefaultPaperDimension: A4\n"
    "*PaperDimension A4: \"595 842\"\n";

TEST_F(PrinterTest, QueueWithADriverGetsThePdfWithoutPrinterStrings) {
  WriteFile(cups_.Root() + "/pdf.ppd", kPdfDriverPpd);
  ProgramRun admin = cups_.Tool("/usr/sbin/lpadmin", {"-p", "pdfq", "-E", "-v", "capture:/pdfq",
                                                      "-P", cups_.Root() + "/pdf.ppd"});
  ASSERT_EQ(admin.exitCode, 0) << admin.err;
  ASSERT_EQ(cups_.Tool("/usr/sbin/lpadmin", {"-d", "pdfq"}).exitCode, 0);

  ProgramRun r = Run({"/B", "05/14/95", "/W", "/P"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The PDF job is created when the report is done; its id is the one the scheduler has.
  std::vector<int> ids = cups_.JobIds(false);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_TRUE(r.err.ends_with(kRoutedToPrinter + PrintedLine("pdfq", ids.front()))) << r.err;
  EXPECT_TRUE(CupsHasJob("pdfq", ids.front()));
  std::string printed = OnlyJob("pdfq");
  ASSERT_EQ(printed.substr(0, 5), "%PDF-");
  EXPECT_EQ(printed.find("SETUP"), std::string::npos);
  WriteFile(dir_.File("printed.pdf"), printed);
  ASSERT_EQ(
      std::system(("pdftotext -layout " + dir_.File("printed.pdf") + " " + dir_.File("printed.txt"))
                      .c_str()),
      0);
  std::string text = ReadFile(dir_.File("printed.txt"));
  EXPECT_NE(text.find("Week of: 05/08/95"), std::string::npos) << text;
  EXPECT_NE(text.find("Mother's Day"), std::string::npos) << text;
  EXPECT_EQ(text.find("END"), std::string::npos);

  // Back on the raw queue, the raw bytes with the printer strings as before.
  ASSERT_EQ(cups_.Tool("/usr/sbin/lpadmin", {"-d", "capture"}).exitCode, 0);
  std::vector<int> before = cups_.JobIds(false);
  r = Run({"/B", "05/14/95", "/W", "/P"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<int> after = cups_.JobIds(false);
  ASSERT_EQ(after.size(), before.size() + 1);
  std::string raw = cups_.WaitForJob("capture", after.back()).value_or("(no job)");
  EXPECT_EQ(raw.substr(0, kSetup.size()), kSetup);
}

}  // namespace
}  // namespace solmek::testing
