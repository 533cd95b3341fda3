// Calendar, report and task file names of any length through the real report program: the
// files are found, and the header keeps its 79 characters with the name's end in view. A
// calendar's own name (from a file or a server) is text to show, never a file.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/calendar_builder.h"
#include "tests/support/local_server.h"
#include "tests/support/program_runner.h"
#include "tests/support/task_builder.h"
#include "tests/support/tmux_session.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;
const std::string kAsOf = "   As Of: 05/14/95 08:30am|";
// The room of the name in the header line.
constexpr size_t kNameRoom = 41;

// A relative file name of exactly `length` characters ending in ".APP", in directories of
// at most 50 characters; its letters run through the alphabet, so that a name shown from the
// wrong place differs from the expected one.
std::string NameOfLength(size_t length) {
  std::string name;
  for (size_t i = 0; name.size() < length - 4; ++i) {
    bool slash = name.size() % 50 == 49 && length - 4 - name.size() > 10;
    name += slash ? '/' : static_cast<char>('a' + i % 26);
  }
  return name + ".APP";
}

// The lines of a report file: CR LF ends, form feeds removed.
std::vector<std::string> ReportLines(const std::string& report) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = report.find("\r\n"); end != std::string::npos;
       start = end + 2, end = report.find("\r\n", start)) {
    std::string line = report.substr(start, end - start);
    while (!line.empty() && line[0] == '\f') line.erase(0, 1);
    lines.push_back(line);
  }
  return lines;
}

// What the header shows of `name`: the name whole when it fits, else "..." and its end.
std::string Shown(const std::string& name) {
  if (name.size() <= kNameRoom) return name + std::string(kNameRoom - name.size(), ' ');
  return "..." + name.substr(name.size() - (kNameRoom - 3));
}

// Every line of the report is 79 characters, and each page's calendar line shows `name` as
// it fits, with the "As Of" text and the closing bar in place.
void ExpectHeaders(const std::string& report, const std::string& name, const std::string& label) {
  std::vector<std::string> lines = ReportLines(report);
  ASSERT_FALSE(lines.empty()) << label;
  int calendarLines = 0;
  for (const std::string& line : lines) {
    if (line.empty()) continue;  // the end of the file after the last form feed
    EXPECT_EQ(line.size(), 79u) << label << ": " << line;
    if (line.rfind("|Calendar: ", 0) != 0) continue;
    ++calendarLines;
    EXPECT_EQ(line, "|Calendar: " + Shown(name) + kAsOf) << label;
  }
  EXPECT_GE(calendarLines, 1) << label;
}

TEST(CalendarNames, EveryLengthIsFoundAndFitsTheHeader) {
  for (size_t length : {12u, 41u, 42u, 60u, 200u}) {
    TempDir dir;
    std::string name = length == 12 ? "PERSONAL.APP" : NameOfLength(length);
    ASSERT_EQ(name.size(), length);
    std::filesystem::create_directories(std::filesystem::path(dir.File(name)).parent_path());
    CalendarBuilder().Add(DayRecord{.text = "Mother's Day"}).WriteTo(dir.File(name));
    ProgramRun r = RunProgram(kSolmek, {"/C", name, "/W", "2", "/F", "out.rpt"},
                              {.workingDirectory = dir.Path(), .fakeTime = "1995-05-14 08:30:00"});
    std::string label = std::to_string(length) + " characters";
    EXPECT_EQ(r.exitCode, 0) << label << "\n" << r.err;
    EXPECT_EQ(r.err.find("Not Found"), std::string::npos) << label << "\n" << r.err;
    std::string report = ReadFile(dir.File("out.rpt"));
    EXPECT_NE(report.find("Mother's Day"), std::string::npos) << label;
    ExpectHeaders(report, name, label);
  }
}

// The screen and a pipe get the same calendar line as the file (in their own frame glyphs).
TEST(CalendarNames, ScreenAndPipeShowTheSameShortenedName) {
  TempDir dir;
  std::string name = NameOfLength(60);
  std::filesystem::create_directories(std::filesystem::path(dir.File(name)).parent_path());
  CalendarBuilder().WriteTo(dir.File(name));
  const std::string shown = "Calendar: " + Shown(name) + "   As Of: 05/14/95 08:30am";

  ProgramRun piped = RunProgram(
      kSolmek, {"/C", name}, {.workingDirectory = dir.Path(), .fakeTime = "1995-05-14 08:30:00"});
  EXPECT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_NE(piped.out.find(shown), std::string::npos) << piped.out.substr(0, 800);

  TmuxSession s({kSolmek, "/C", name},
                {.workingDirectory = dir.Path(), .fakeTime = "1995-05-14 08:30:00"});
  ASSERT_TRUE(s.WaitForText("As Of:"));
  EXPECT_EQ(s.StringAt(3, 1, 79), "│" + shown + "│");
  // Esc continues at a mid-page pause and ends the run at the end of the page.
  std::optional<int> status;
  for (int key = 0; key < 4 && !status; ++key) {
    s.SendKeys({"Escape"});
    status = s.WaitForExit(1000);
  }
  EXPECT_EQ(status, 1);
}

// Long absolute paths on the command line for all three files: each is used as named, and the
// routing line names the report file whole.
TEST(CalendarNames, LongAbsolutePathsForCalendarReportAndTasks) {
  TempDir dir;
  std::string deep = dir.File(std::string(60, 'p') + "/" + std::string(60, 'q'));
  std::filesystem::create_directories(deep);
  std::string calendar = deep + "/my calendar.app";
  std::string report = deep + "/" + std::string(70, 'r') + ".rpt";
  std::string tasks = deep + "/" + std::string(70, 't') + ".dat";
  ASSERT_GE(calendar.size(), 150u);
  CalendarBuilder().WriteTo(calendar);
  TaskFileBuilder().Add({.description = "Call the garage", .shortText = "Car"}).WriteTo(tasks);
  // "#32" stands for the blank in the calendar's name.
  std::string calendarParameter = deep + "/my#32calendar.app";
  ProgramRun r = RunProgram(kSolmek, {"/C", calendarParameter, "/D", "/F", report, "/T", tasks},
                            {.workingDirectory = dir.Path(), .fakeTime = "1995-05-14 08:30:00"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("Warning"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("SOLMEK 1.04 : SOLMEK being routed to: " + report + "\n"), std::string::npos)
      << r.err;
  std::string bytes = ReadFile(report);
  EXPECT_NE(bytes.find("Call the garage"), std::string::npos);
  ExpectHeaders(bytes, calendar, "absolute path");
}

// An iCalendar file under a long name is read as one, with the same header.
TEST(CalendarNames, LongICalendarName) {
  TempDir dir;
  std::string name = NameOfLength(200);
  name.replace(name.size() - 4, 4, ".ics");
  std::filesystem::create_directories(std::filesystem::path(dir.File(name)).parent_path());
  WriteFile(dir.File(name),
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//solmek tests//EN\r\n"
            "BEGIN:VEVENT\r\nUID:d\r\nDTSTART:19950514T090000Z\r\nSUMMARY:Dentist\r\n"
            "END:VEVENT\r\nEND:VCALENDAR\r\n");
  ProgramRun r = RunProgram(kSolmek, {"/C", name, "/D", "1", "/F", "day.rpt"},
                            {.workingDirectory = dir.Path(), .fakeTime = "1995-05-14 08:30:00"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("Warning"), std::string::npos) << r.err;
  std::string report = ReadFile(dir.File("day.rpt"));
  EXPECT_NE(report.find("Dentist"), std::string::npos);
  ExpectHeaders(report, name, "iCalendar");
}

// A long name that does not exist is named whole in the error.
TEST(CalendarNames, MissingLongNameIsNamedWhole) {
  TempDir dir;
  std::string name = NameOfLength(200);
  ProgramRun r = RunProgram(kSolmek, {"/C", name}, {.workingDirectory = dir.Path()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(
      r.err.find("  *** ERROR! - " + name + " Not Found or Invalid Calendar File Specified.\n"),
      std::string::npos)
      << r.err;
}

// A name in any script is named as it is in the messages, and shown in the header.
TEST(CalendarNames, UnicodeNamesInMessagesAndHeader) {
  TempDir dir;
  const std::string missing = "Kalender-Zoë-日本.APP";
  ProgramRun r = RunProgram(kSolmek, {"/C", missing}, {.workingDirectory = dir.Path()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(
      r.err.find("  *** ERROR! - " + missing + " Not Found or Invalid Calendar File Specified.\n"),
      std::string::npos)
      << r.err;

  const std::string name = "Календарь.APP";
  CalendarBuilder().WriteTo(dir.File(name));
  ProgramRun shown =
      RunProgram(kSolmek, {"/C", name, "/W"},
                 {.workingDirectory = dir.Path(), .fakeTime = "1995-05-14 08:30:00"});
  EXPECT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_NE(shown.out.find("|Calendar: " + name + std::string(28, ' ') + "   As Of: "),
            std::string::npos)
      << shown.out.substr(0, 400);
}

// A plain HTTP server of one folder on a free port of 127.0.0.1, stopped by the destructor.
class FolderServer {
 public:
  explicit FolderServer(const std::string& folder) : port_(FreePort()) {
    server_.Start({"python3", "-m", "http.server", std::to_string(port_), "--bind", "127.0.0.1",
                   "--directory", folder},
                  folder + "/../server.log", port_);
  }
  bool Answers() const { return solmek::testing::Answers(port_); }
  std::string Url(const std::string& file) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + file;
  }

 private:
  int port_;
  LocalServer server_;
};

// An iCalendar document with one event on 14 May 1995, named `name` when one is given.
std::string NamedCalendar(const std::string& name) {
  std::string c = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//solmek tests//EN\r\n";
  if (!name.empty()) c += "X-WR-CALNAME:" + name + "\r\n";
  return c +
         "BEGIN:VEVENT\r\nUID:d\r\nDTSTART:19950514T090000Z\r\nSUMMARY:Dentist\r\n"
         "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

// The run's environment: the kept copies of fetched calendars in the test's folder.
RunOptions InFolder(const TempDir& dir) {
  return {.workingDirectory = dir.Path(),
          .fakeTime = "1995-05-14 08:30:00",
          .env = {{"XDG_CACHE_HOME", dir.File("cache")}}};
}

// A calendar named by megabytes, on a server and in a file: the run takes no longer than for
// any other name (it took hours on the server's), and the header shows the name's end, or the
// file's name, as always.
TEST(CalendarNames, ANameOfMegabytesIsShownByItsEnd) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("site"));
  std::string name;
  for (size_t i = 0; name.size() < 5'000'000; ++i) name += static_cast<char>('a' + i % 26);
  name += " - the planning office calendar";
  WriteFile(dir.File("site/big.ics"), NamedCalendar(name));
  FolderServer server(dir.File("site"));
  ASSERT_TRUE(server.Answers()) << ReadFile(dir.File("server.log"));

  ProgramRun r =
      RunProgram(kSolmek, {"/C", server.Url("big.ics"), "/D", "/F", "server.rpt"}, InFolder(dir));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string report = ReadFile(dir.File("server.rpt"));
  EXPECT_NE(report.find("Dentist"), std::string::npos);
  EXPECT_NE(report.find("|Calendar: " + Shown(name) + kAsOf + "\r\n"), std::string::npos)
      << report.substr(0, 400);

  r = RunProgram(kSolmek, {"/C", "site/big.ics", "/D", "/F", "file.rpt"}, InFolder(dir));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ExpectHeaders(ReadFile(dir.File("file.rpt")), "site/big.ics", "file");
}

// A calendar whose name is that of the file standard output goes to: the report is written,
// since only the run's input files are compared with its output. The same for a server's
// calendar without a name, which is named by the URL's host and file, and for a file's
// calendar named so. The calendar file itself is still never written over.
TEST(CalendarNames, ANameIsNeverTakenForAFile) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("site"));
  std::filesystem::create_directories(dir.File("127.0.0.1"));
  WriteFile(dir.File("site/named.ics"), NamedCalendar("victim.txt"));
  WriteFile(dir.File("site/victim.ics"), NamedCalendar(""));
  WriteFile(dir.File("named.ics"), NamedCalendar("victim.txt"));
  FolderServer server(dir.File("site"));
  ASSERT_TRUE(server.Answers()) << ReadFile(dir.File("server.log"));
  struct Case {
    std::string label;
    std::string calendar;
    std::string standardOutput;
    std::string shown;
  } cases[] = {
      {"server's name", server.Url("named.ics"), "victim.txt", "victim.txt"},
      {"server's calendar without a name", server.Url("victim.ics"), "127.0.0.1/victim.ics",
       "127.0.0.1/victim.ics"},
      {"file's name", "named.ics", "victim.txt", "named.ics"},
  };
  for (const Case& c : cases) {
    WriteFile(dir.File(c.standardOutput), "");
    ProgramRun r = RunProgram(
        "/bin/sh", {"-c", "exec \"$0\" \"$@\" > \"$OUT\"", kSolmek, "/C", c.calendar, "/D"}, [&] {
          RunOptions o = InFolder(dir);
          o.env["OUT"] = c.standardOutput;
          return o;
        }());
    EXPECT_EQ(r.exitCode, 0) << c.label << "\n" << r.err;
    std::string report = ReadFile(dir.File(c.standardOutput));
    EXPECT_NE(report.find("Calendar: " + Shown(c.shown) + "   As Of: 05/14/95 08:30am"),
              std::string::npos)
        << c.label << "\n"
        << report.substr(0, 400);
    EXPECT_NE(report.find("Dentist"), std::string::npos) << c.label;
  }

  // Standard output appended to the calendar file: refused, the file as it was.
  ProgramRun r = RunProgram(
      "/bin/sh", {"-c", "exec \"$0\" \"$@\" >> named.ics", kSolmek, "/C", "named.ics", "/D"},
      InFolder(dir));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("named.ics: is an input file of this run"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(dir.File("named.ics")), NamedCalendar("victim.txt"));
}

}  // namespace
}  // namespace solmek::testing
