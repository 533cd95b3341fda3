// The report pass of the tests.
#include "tests/support/report_fixture.h"

#include "common/messages.h"
#include "platform/cp437.h"
#include "platform/text.h"

namespace solmek::testing {

// Holds the state of one report pass, preset to write a disk file. A test picks a period and, if
// needed, another output, fills the table through `build`, and calls Write() last. The period must
// be set before Finish(), which passes on its end date.
ReportFixture::ReportFixture() {
  settings.today = Day(14, 5, 1995);
  settings.todayText = "05/14/95 ";
  settings.nowText = "08:30am";
  settings.calendarPath = "PERSONAL.APP";
  settings.outputPath = "PERSONAL.RPT";
  settings.screenOut = false;
  settings.fileOut = true;
  settings.printNotes = true;
  settings.anyKeyPrompt = PadRight(msg::kAnyKey, 79);
  settings.pagePrompt = Center(msg::kPagePrompt, 79);
}

void ReportFixture::Daily(DayNumber begin, DayNumber end) {
  settings.reportKind = ReportKind::kDaily;
  settings.beginDate = begin;
  settings.endDate = end;
}

void ReportFixture::Weekly(DayNumber begin, int weeks) {
  settings.reportKind = ReportKind::kWeekly;
  // Counts the days back to Monday. Sunday 14 May 1995 gives -1, turned into 6, so the week begins
  // on 8 May.
  int w = Weekday(begin) - 1;
  if (w < 0) w = 6;
  settings.beginDate = AddDays(begin, -w);
  // The end date is inclusive: two weeks from 8 May end on 21 May.
  settings.endDate = AddDays(settings.beginDate, weeks * 7 - 1);
}

void ReportFixture::Monthly(DayNumber first, DayNumber last) {
  settings.reportKind = ReportKind::kMonthly;
  settings.beginDate = first;
  settings.endDate = last;
}

void ReportFixture::ToScreen(bool interactive) {
  // Replaces the terminal, so anything a test set on it earlier is lost.
  terminal = FakeTerminal(interactive, 25);
  settings.screenOut = true;
  settings.fileOut = false;
  settings.printerOut = false;
  settings.screenRows = 25;
}

void ReportFixture::ToPrinter() {
  // Write() looks at screenOut alone, so printer bytes land in the memory output as file bytes do.
  settings.screenOut = false;
  settings.fileOut = false;
  settings.printerOut = true;
}

std::string ReportFixture::Write() {
  if (settings.screenOut) {
    auto screen = MakeScreenOutput(terminal);
    result = WriteReport(settings, table, *screen, terminal);
    // The screen gets UTF-8; the tests compare the CP437 bytes it shows.
    return EncodeCp437(terminal.report);
  }
  result = WriteReport(settings, table, output, terminal);
  return output.Bytes();
}

std::vector<std::string> Lines(const std::string& report) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A carriage return alone does not split: "a\rb\r\n" stays one line, "a\rb".
  for (size_t at = report.find("\r\n"); at != std::string::npos; at = report.find("\r\n", start)) {
    lines.push_back(report.substr(start, at - start));
    start = at + 2;
  }
  // Keeps an unterminated tail, such as a last form feed; a final CR LF adds no empty line.
  if (start < report.size()) lines.push_back(report.substr(start));
  return lines;
}

}  // namespace solmek::testing
