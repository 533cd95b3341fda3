// The report pass: routing, frame characters, the prepared lines, and the layout of the
// report kind with the sink of the destination.
#include "report/output/report_writer.h"

#include <string>

#include "common/messages.h"
#include "report/output/paged_sink.h"
#include "report/output/screen_sink.h"
#include "report/pages/daily_layout.h"
#include "report/pages/frame_chars.h"
#include "report/pages/layout_input.h"
#include "report/pages/monthly_layout.h"
#include "report/pages/page_frame.h"
#include "report/pages/weekly_layout.h"

namespace solmek {
namespace {

// Each layout hands its pages to whatever sink it is given, so the same three functions serve the
// screen and paged output alike.
void PrintLayout(const LayoutInput& in, PageSink& sink) {
  switch (in.Kind()) {
    case ReportKind::kDaily:
      return PrintDailyReport(in, sink);
    case ReportKind::kWeekly:
      return PrintWeeklyReport(in, sink);
    case ReportKind::kMonthly:
      return PrintMonthlyReport(in, sink);
  }
}

}  // namespace

PassResult WriteReport(const RunSettings& settings, const PassPlan& plan,
                       const AppointmentTable& table, ReportOutput& output, Terminal& terminal) {
  // Both pictures are seven characters wide, the 12-hour mark taking the place of one blank, so
  // the text after a time starts in the same column in either format.
  const std::string timePicture = settings.Hours24() ? "hh:mm  " : "hh:mmt ";

  FrameChars chars = kLineDrawChars;
  if (!plan.ToScreen()) {
    std::string destination = plan.destination == PassDestination::kDiskFile ? settings.outputPath
                              : plan.destination == PassDestination::kStandardOutput
                                  ? std::string(msg::kStandardOutputName)
                                  : std::string(msg::kPrinterName);
    // This must come before any layout writes, because the string goes straight to the output and
    // has to precede the first page. An empty string writes nothing, not even the line end.
    if (plan.SendsPrinterStrings() && !settings.printerSetup.empty()) {
      output.Write(settings.printerSetup);
      output.Write(LineEndBytes(LineEnd::kNewLine));
    }
    terminal.WriteLine(settings.idString + std::string(msg::kRoutedTo) + destination);
    // Monthly printer pages underline by overprinting with "_", which needs the plain set.
    bool plain =
        !settings.useLineDraw || (settings.reportKind == ReportKind::kMonthly && plan.ToPrinter());
    // The set is switched before BuildPageFrame runs, since the prepared lines are built from
    // these characters. A screen pass skips this whole block and keeps the line-draw set whatever
    // useLineDraw says.
    if (plain) UsePlainFrameChars(chars, settings.reportKind);
  }

  const PageFrame frame = BuildPageFrame(chars, settings, plan.title);
  const LayoutInput in{settings, table, chars, frame, timePicture, plan.ToPrinter()};
  if (plan.ToScreen()) {
    // Begin comes before the first page, and Result is read only after the layout has returned, so
    // it covers the pauses of the whole pass.
    ScreenSink screen(settings, plan.screenRows, terminal, output);
    screen.Begin();
    PrintLayout(in, screen);
    return screen.Result();
  }
  // Paged output has no pauses, so the result is kDone whatever was printed.
  PagedSink paged(settings, plan.noteLimit, table, chars, frame, timePicture, output);
  PrintLayout(in, paged);
  return PassResult::kDone;
}

PassResult WriteReport(const RunSettings& settings, const AppointmentTable& table,
                       ReportOutput& output, Terminal& terminal) {
  return WriteReport(settings, OptionsPlan(settings), table, output, terminal);
}

}  // namespace solmek
