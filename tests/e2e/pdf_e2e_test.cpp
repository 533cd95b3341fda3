// The report program writing PDF files: /F with a ".pdf" name, as a user runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/calendar_builder.h"
#include "tests/support/pdf_text.h"
#include "tests/support/program_runner.h"

namespace solmek::testing {
namespace {

// Each test runs the report program as a process of its own in a fresh temporary folder and judges
// it by its exit code, its error text and the file it leaves. Where the pages matter, the same
// arguments are run twice, once to a text file and once to a PDF, and the text report is the
// reference for the PDF's text layer and page count. The error tests look for the whole message.
const std::string kSolmek = SOLMEK_BINARY;
// Joined directly to the end of an expected message, so the hint must follow the error line with
// nothing in between.
const std::string kFatalTail = "  Enter: SOLMEK /? for Short Help.\n";

// The fixed clock keeps the "As Of" stamp equal in two runs; with the real time, a minute passing
// between them would make the pages differ.
RunOptions In(const TempDir& dir) {
  return {.workingDirectory = dir.Path(), .fakeTime = "1995-05-14 08:30:00"};
}

// A calendar with something on most pages.
void WriteCalendar(const std::string& path) {
  // The first day is the faked today and has both a day text and a timed item; the second has only
  // an item.
  DayRecord mothersDay{.year = 1995, .month = 5, .day = 14, .text = "Mother's Day"};
  mothersDay.items.push_back({.hour = 9, .minute = 0, .text = "Dentist"});
  DayRecord staff{.year = 1995, .month = 5, .day = 15};
  staff.items.push_back({.hour = 13, .minute = 30, .text = "Lunch with the sales team"});
  CalendarBuilder().Add(mothersDay).Add(staff).WriteTo(path);
}

TEST(PdfRun, PdfNameWritesAPdf) {
  // The ending counts in any mix of case. Each name gets its own folder, so no PDF of an earlier
  // pass can satisfy the check.
  for (const char* name : {"months.pdf", "MONTHS.PDF", "Week.Pdf"}) {
    TempDir dir;
    WriteCalendar(dir.File("PERSONAL.APP"));
    ProgramRun r = RunProgram(kSolmek, {"/M", "2", "/F", name}, In(dir));
    EXPECT_EQ(r.exitCode, 0) << name << r.err;
    std::string pdf = ReadFile(dir.File(name));
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-") << name;
    EXPECT_GE(PdfPageCount(pdf), 1) << name;
  }
}

// The PDF holds the lines of the text report, page for page.
TEST(PdfRun, PdfHoldsTheTextReport) {
  struct Case {
    std::vector<std::string> args;
  } cases[] = {
      {{"/D", "2"}},       {{"/D", "2", "/G"}}, {{"/W", "2"}},
      {{"/W", "2", "/G"}}, {{"/M", "2"}},       {{"/M", "2", "/G"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteCalendar(dir.File("PERSONAL.APP"));
    std::vector<std::string> text = c.args, pdf = c.args;
    text.insert(text.end(), {"/B", "05/14/95", "/F", "report.rpt"});
    pdf.insert(pdf.end(), {"/B", "05/14/95", "/F", "report.pdf"});
    ASSERT_EQ(RunProgram(kSolmek, text, In(dir)).exitCode, 0);
    ASSERT_EQ(RunProgram(kSolmek, pdf, In(dir)).exitCode, 0);
    std::string report = ReadFile(dir.File("report.rpt"));
    // Two empty results could agree, so the reference must hold something before it is compared.
    ASSERT_FALSE(report.empty());
    std::string bytes = ReadFile(dir.File("report.pdf"));
    // Only the /G cases have three arguments: {"/D", "2", "/G"} is reported as "/D /G".
    std::string name = c.args[0] + (c.args.size() > 2 ? " /G" : "");
    EXPECT_EQ(CompareTextLayer(report, bytes), "") << name;
    // The text report ends each page, the last one included, with a form feed, so the counts are
    // equal without adding one.
    EXPECT_EQ(PdfPageCount(bytes), std::count(report.begin(), report.end(), '\f')) << name;
  }
}

// A calendar name too long for the header: the PDF shows the same shortened line as the file.
TEST(PdfRun, LongCalendarNameIsShortenedAsInTheTextReport) {
  TempDir dir;
  std::string folder = std::string(50, 'f') + "/" + std::string(30, 'g');
  std::filesystem::create_directories(dir.File(folder));
  std::string name = folder + "/month-end.APP";
  WriteCalendar(dir.File(name));
  ASSERT_EQ(RunProgram(kSolmek, {"/C", name, "/M", "/F", "m.rpt"}, In(dir)).exitCode, 0);
  ASSERT_EQ(RunProgram(kSolmek, {"/C", name, "/M", "/F", "m.pdf"}, In(dir)).exitCode, 0);
  std::string report = ReadFile(dir.File("m.rpt"));
  // The name has 95 characters (50 + 1 + 30 + 14). Its last 38 start at index 57, which leaves 24
  // of the g's and "/month-end.APP" after the dots.
  std::string shown =
      "|Calendar: ..." + name.substr(name.size() - 38) + "   As Of: 05/14/95 08:30am|";
  // Checked first, because the comparison below shows only that both outputs agree, not that the
  // name was shortened correctly.
  ASSERT_NE(report.find(shown + "\r\n"), std::string::npos);
  EXPECT_EQ(CompareTextLayer(report, ReadFile(dir.File("m.pdf"))), "");
}

TEST(PdfRun, PdfNeverOverAnInput) {
  TempDir dir;
  WriteCalendar(dir.File("CAL.PDF"));
  std::string before = ReadFile(dir.File("CAL.PDF"));
  ProgramRun r = RunProgram(kSolmek, {"/C", "CAL.PDF", "/F", "CAL.PDF"}, In(dir));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("  *** ERROR! - CAL.PDF: is an input file of this run; the report is not "
                       "written over it.\n" +
                       kFatalTail),
            std::string::npos)
      << r.err;
  // The exit code alone would not reveal a file truncated before the refusal.
  EXPECT_EQ(ReadFile(dir.File("CAL.PDF")), before);
}

TEST(PdfRun, PdfFileThatCannotBeCreated) {
  TempDir dir;
  WriteCalendar(dir.File("PERSONAL.APP"));
  std::string path = dir.File("missing/x.pdf");
  ProgramRun r = RunProgram(kSolmek, {"/F", path}, In(dir));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("  *** ERROR! - " + path + ": No such file or directory\n" + kFatalTail),
            std::string::npos)
      << r.err;
}

// A disk that fills up while the PDF is written ends the run with the reason.
TEST(PdfRun, PdfWriteFailure) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  WriteCalendar(dir.File("PERSONAL.APP"));
  // /dev/full opens normally but fails each write with "no space left". The link gives it a name
  // ending in ".pdf", and the error must show that name, not the device.
  std::filesystem::create_symlink("/dev/full", dir.File("full.pdf"));
  ProgramRun r = RunProgram(kSolmek, {"/F", "full.pdf"}, In(dir));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("  *** ERROR! - full.pdf: No space left on device\n" + kFatalTail),
            std::string::npos)
      << r.err;
}

// The paper follows PAPERSIZE.
TEST(PdfRun, PaperFromPapersize) {
  TempDir dir;
  WriteCalendar(dir.File("PERSONAL.APP"));
  RunOptions options = In(dir);
  options.env["PAPERSIZE"] = "letter";
  ASSERT_EQ(RunProgram(kSolmek, {"/W", "1", "/F", "w.pdf"}, options).exitCode, 0);
  // rfind at position 0 tests for a prefix, so anything after the size is ignored. Letter paper is
  // 8.5 x 11 inches, at 72 points per inch 612 x 792.
  EXPECT_EQ(PdfInfo(ReadFile(dir.File("w.pdf")), "Page size").rfind("612 x 792 pts", 0), 0u);
}

// An iCalendar day with Cyrillic, CJK and emoji texts as a daily, weekly and monthly PDF: the
// text layer holds each text, the CJK one drawn by the fallback font the PDF embeds.
TEST(PdfRun, TextsOfEveryScriptReachThePdf) {
  TempDir dir;
  const std::vector<std::string> texts = {"Встреча с Иваном", "日本語の会議", "🎉 party"};
  std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//solmek tests//EN\r\n";
  for (size_t i = 0; i < texts.size(); ++i) {
    // The hours are 07, 08 and 09. The zero before the digit is fixed, so a fourth text would give
    // the malformed time T0100000.
    ics += "BEGIN:VEVENT\r\nUID:e" + std::to_string(i) + "\r\nDTSTART:20261214T0" +
           std::to_string(7 + i) + "0000\r\nSUMMARY:" + texts[i] + "\r\nEND:VEVENT\r\n";
  }
  WriteFile(dir.File("texts.ics"), ics + "END:VCALENDAR\r\n");
  for (const char* layout : {"/D", "/W", "/M"}) {
    ProgramRun r = RunProgram(
        kSolmek, {"/C", "texts.ics", layout, "/B", "12/14/26", "/E", "12/14/26", "/F", "texts.pdf"},
        {.workingDirectory = dir.Path()});
    ASSERT_EQ(r.exitCode, 0) << layout << r.err;
    std::string pdf = ReadFile(dir.File("texts.pdf"));
    std::string text = PdfText(pdf);
    // The monthly cells hold the first ten columns of a text.
    const std::vector<std::string> shown =
        std::string(layout) == "/M" ? std::vector<std::string>{"Встреча с", "日本語の会", "🎉 party"}
                                    : texts;
    // In the monthly layout the first text is cut after "с" and a space, the tenth column; five
    // CJK characters of two columns each fill the cell; the emoji text needs only eight columns
    // and stays whole.
    for (const std::string& t : shown)
      EXPECT_NE(text.find(t), std::string::npos) << layout << " " << t << "\n" << text;
    std::string fonts = PdfFonts(pdf);
    EXPECT_NE(fonts.find("DejaVuSansMono"), std::string::npos) << layout << fonts;
    // This ties the test to the fonts installed: if another CJK font were picked as the fallback,
    // it would fail even with every text present.
    EXPECT_NE(fonts.find("WenQuanYi"), std::string::npos) << layout << fonts;
  }
}

}  // namespace
}  // namespace solmek::testing
