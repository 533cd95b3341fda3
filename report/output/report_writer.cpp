// The report pass: routing, frame characters, the prepared lines, the page state, and the
// layout of the report kind.
#include "report/output/report_writer.h"

#include <algorithm>

#include "common/messages.h"
#include "report/output/report_pass.h"

namespace solmek {

void BuildWeekEnds(std::vector<DayNumber>& weekEnds, DayNumber first, DayNumber endDate) {
  weekEnds.clear();
  weekEnds.reserve(kWeekEndCapacity);
  if (!first.Valid()) return;
  const int w = Weekday(first);
  DayNumber sunday = w > 0 ? AddDays(first, 7 - w) : first;
  if (!sunday.Valid()) return;
  weekEnds.push_back(sunday);
  while (weekEnds.back() <= endDate && weekEnds.size() < kWeekEndCapacity) {
    DayNumber next = AddDays(weekEnds.back(), 7);
    if (!next.Valid()) break;  // the calendar ends before the next Sunday
    weekEnds.push_back(next);
  }
}

PassResult WriteReport(RunSettings& settings, const AppointmentTable& table, ReportOutput& output,
                       Terminal& terminal) {
  ReportPass pass(settings, table, output, terminal);
  PageState& st = pass.state;
  st.timePicture = settings.Hours24() ? "hh:mm  " : "hh:mmt ";

  if (settings.screenOut) {
    if (terminal.Interactive()) {
      terminal.SetColors(settings.standardFore, settings.standardBack);
      terminal.ClearWindow();
    }
    st.linesPerPage = settings.screenRows - 1;
    pass.chars = kLineDrawChars;
  } else {
    st.linesPerPage = settings.pageLength;
    std::string destination = settings.fileOut       ? settings.outputPath
                              : settings.standardOut ? std::string(msg::kStandardOutputName)
                                                     : std::string(msg::kPrinterName);
    if (settings.SendsPrinterStrings() && !settings.printerSetup.empty()) {
      pass.WriteLine(settings.printerSetup);
    }
    terminal.WriteLine(settings.idString + std::string(msg::kRoutedTo) + destination);
    // Monthly printer pages underline by overprinting with "_", which needs the plain set.
    bool plain = !settings.useLineDraw ||
                 (settings.reportKind == ReportKind::kMonthly && settings.ToPrinter());
    pass.chars = kLineDrawChars;
    if (plain) UsePlainFrameChars(pass.chars, settings.reportKind);
  }

  pass.frame = BuildPageFrame(pass.chars, settings);
  pass.noteBounds.assign(static_cast<size_t>(std::max<int>(settings.noteLimit, 0)) + 1, 0);
  st.entryPosition = 1;
  st.weekCounter = 1;
  BuildWeekEnds(st.weekEnds, settings.beginDate, settings.endDate);
  st.currentDate = settings.beginDate;
  pass.items.Clear();

  switch (settings.reportKind) {
    case ReportKind::kDaily:
      return PrintDailyReport(pass);
    case ReportKind::kWeekly:
      return PrintWeeklyReport(pass);
    case ReportKind::kMonthly:
      return PrintMonthlyReport(pass);
  }
  return PassResult::kDone;
}

}  // namespace solmek
