// --utf8 through the real program: a /F text file that holds the document standard output
// gets (UTF-8, LF line ends, a form feed after each page), under the disk file's rules; and
// without it the CP437 file as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/calendar_builder.h"
#include "tests/support/program_runner.h"
#include "tests/support/task_builder.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;
const std::string kNow = "1995-05-14 08:30:00";
const std::string kShortHelp = "  Enter: SOLMEK /? for Short Help.\n";

// A calendar with texts outside ASCII (CP437 bytes: "é" is 0x82, "ê" 0x88, "ü" 0x81), a
// note, a banner and a repeating appointment, and a task file, for every report kind.
void WriteInputs(const TempDir& dir) {
  DayRecord sunday{.text = "Mother's Day"};
  sunday.items = {{.hour = 9, .text = "Caf\x82 with Zo\x89", .noteRef = 2},
                  {.hour = 13, .minute = 30, .text = "Cr\x88pes at the harbour"}};
  sunday.notes[2] = "Table by the window\r\nAsk for M\x81ller";
  CalendarBuilder()
      .Add(sunday)
      .Add(DayRecord{.day = 10, .items = {{.hour = 10, .text = "Budget review"}}})
      .Add(DayRecord{.day = 29, .text = "Memorial Day", .holiday = true})
      .Add(RepeatRecord{.startHour = 8,
                        .firstYear = 1995,
                        .firstMonth = 5,
                        .firstDay = 9,
                        .lastYear = 1995,
                        .lastMonth = 5,
                        .lastDay = 9,
                        .text = "Stand-up \x84 la carte"})
      .WriteTo(dir.File("PERSONAL.APP"));
  TaskFileBuilder()
      .Add({.description = "Send the quarterly figures",
            .month = 5,
            .day = 1,
            .shortText = "Office"})
      .Add({.description = "Buy cr\x8Ame br\x81l\x82\x65", .shortText = "Home"})
      .WriteTo(dir.File("RTM.DAT"));
}

ProgramRun Solmek(const TempDir& dir, const std::vector<std::string>& args) {
  return RunProgram(kSolmek, args, {.workingDirectory = dir.Path(), .fakeTime = kNow});
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The UTF-8 characters of a text: every byte that does not continue a character.
size_t Characters(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The lines of a document, form feeds taken out of the line they begin.
std::vector<std::string> Lines(const std::string& document) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : document) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\f') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool IconvAccepts(const std::string& path) {
  std::string command = "iconv -f UTF-8 -t UTF-8 '" + path + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

struct ReportRun {
  const char* name;
  std::vector<std::string> args;
  size_t pages;
  std::vector<std::string> texts;  // as UTF-8 in the document
};

// The file of a --utf8 run is the pipe document of the same run, byte for byte: a valid UTF-8
// text of 79-character lines, one form feed after each page. An earlier, longer file of that name
// is replaced whole.
TEST(Utf8File, IsThePipeDocumentOfTheSameRun) {
  const ReportRun runs[] = {
      {"daily",
       {"/D", "1", "/B", "05/14/95", "/N"},
       1,
       {"Caf\xC3\xA9 with Zo\xC3\xAB", "M\xC3\xBCller"}},
      {"weekly line draw",
       {"/W", "2", "/G", "/B", "05/08/95"},
       2,
       {"Cr\xC3\xAApes", "Stand-up \xC3\xA4 la"}},
      {"monthly notes and tasks",
       {"/M", "2", "/B", "05/01/95", "/N", "/T"},
       2,
       {"Caf\xC3\xA9", "M\xC3\xBCller", "Buy cr\xC3\xA8me br\xC3\xBCl\xC3\xA9\x65"}},
  };
  for (const ReportRun& run : runs) {
    SCOPED_TRACE(run.name);
    TempDir dir;
    WriteInputs(dir);
    WriteFile(dir.File("out.txt"), std::string(200000, 'x'));
    ProgramRun piped = Solmek(dir, run.args);
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    ProgramRun filed = Solmek(dir, With(run.args, {"--utf8", "/F", "out.txt"}));
    ASSERT_EQ(filed.exitCode, 0) << filed.err;
    EXPECT_NE(filed.err.find("SOLMEK being routed to: out.txt\n"), std::string::npos) << filed.err;

    const std::string file = ReadFile(dir.File("out.txt"));
    EXPECT_TRUE(file == piped.out) << ShortDiff(piped.out, file);
    EXPECT_TRUE(IconvAccepts(dir.File("out.txt")));
    EXPECT_EQ(file.find('\r'), std::string::npos);
    EXPECT_EQ(std::count(file.begin(), file.end(), '\f'), static_cast<long>(run.pages));
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.back(), '\f');
    // Every printed line is 79 characters; the empty ones fill the page to its length.
    size_t printed = 0;
    for (const std::string& line : Lines(file)) {
      if (line.empty()) continue;
      ++printed;
      EXPECT_EQ(Characters(line), 79u) << line;
    }
    EXPECT_GT(printed, 20 * run.pages);
    // The characters themselves, not their CP437 bytes.
    for (const std::string& text : run.texts) EXPECT_NE(file.find(text), std::string::npos) << text;
  }
}

// Without --utf8 the file keeps its CP437 bytes and CR LF line ends (the expected page of the
// tests); with it the same run gives those pages as the UTF-8 document.
TEST(Utf8File, WithoutTheOptionTheFileStaysCp437) {
  TempDir dir;
  CalendarBuilder().WriteTo(dir.File("PERSONAL.APP"));
  const std::string golden =
      ReadFile(std::string(SOURCE_DIR) + "/tests/golden/weekly_empty_1995_05_08.rpt");
  ProgramRun r = Solmek(dir, {"/W", "/F", "week.rpt"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string cp437 = ReadFile(dir.File("week.rpt"));
  EXPECT_TRUE(cp437 == golden) << ShortDiff(golden, cp437);

  r = Solmek(dir, {"/W", "/F", "week.txt", "--utf8"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string expected = Utf8Document(golden);
  const std::string utf8 = ReadFile(dir.File("week.txt"));
  EXPECT_TRUE(utf8 == expected) << ShortDiff(expected, utf8);
}

// --utf8 changes nothing but a text disk file: a .pdf name is PDF, and the document on
// standard output is the same with and without it.
TEST(Utf8File, NoEffectOnPdfAndStandardOutput) {
  TempDir dir;
  WriteInputs(dir);
  ProgramRun r = Solmek(dir, {"/W", "--utf8", "/F", "week.pdf"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFile(dir.File("week.pdf")).substr(0, 5), "%PDF-");

  ProgramRun plain = Solmek(dir, {"/W", "/T", "/N"});
  ProgramRun utf8 = Solmek(dir, {"--utf8", "/W", "/T", "/N"});
  ASSERT_EQ(utf8.exitCode, 0) << utf8.err;
  EXPECT_TRUE(utf8.out == plain.out) << ShortDiff(plain.out, utf8.out);
}

// A --utf8 file that cannot take the report ends the run as a CP437 one does: the error with
// the system's reason, exit code 1, the inputs untouched; a run that stops before its report
// leaves the earlier file as it was.
TEST(Utf8File, FailuresAreFatalAsForEveryDiskFile) {
  TempDir dir;
  WriteInputs(dir);
  const std::string calendar = ReadFile(dir.File("PERSONAL.APP"));
  const std::string tasks = ReadFile(dir.File("RTM.DAT"));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {"a missing folder", {"/F", "nowhere/out.txt"}, "nowhere/out.txt: No such file or directory"},
      {"a folder", {"/F", "."}, ".: Is a directory"},
      {"a full disk", {"/F", "/dev/full"}, "/dev/full: No space left on device"},
      {"the calendar",
       {"/F", "PERSONAL.APP"},
       "PERSONAL.APP: is an input file of this run; the report is not written over it."},
      {"the task file",
       {"/T", "/F", "./RTM.DAT"},
       "./RTM.DAT: is an input file of this run; the report is not written over it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun r = Solmek(dir, With({"/D", "--utf8"}, c.args));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("  *** ERROR! - " + c.error + "\n" + kShortHelp), std::string::npos)
        << r.err;
    EXPECT_EQ(ReadFile(dir.File("PERSONAL.APP")), calendar);
    EXPECT_EQ(ReadFile(dir.File("RTM.DAT")), tasks);
  }

  WriteFile(dir.File("notes.txt"), "Shopping list: milk, bread, eggs and a new kettle\n");
  WriteFile(dir.File("out.txt"), "last week's report");
  ProgramRun r = Solmek(dir, {"--utf8", "/C", "notes.txt", "/F", "out.txt"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(ReadFile(dir.File("out.txt")), "last week's report");
}

}  // namespace
}  // namespace solmek::testing
