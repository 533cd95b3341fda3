// What one report pass is decided to be: where its pages go and the values that differ from
// one pass to the next. The run settings stay as the option pass left them.
#pragma once

#include <cstdint>
#include <string>

#include "common/run_settings.h"

namespace solmek {

/// Where the pages of one pass go.
enum class PassDestination {
  kScreen,
  kDiskFile,
  /// The report as a document on standard output (a pipe, a redirection, a terminal too
  /// small for the pages), with the pages exactly as a disk file has them.
  kStandardOutput,
  kPrinter,
};

/// One pass's plan: built once where the run decides it, read by the writer, the frame and
/// the sinks.
struct PassPlan {
  PassDestination destination = PassDestination::kScreen;
  /// The printer takes PDF (a queue with a driver, or a driverless one): the job is the
  /// report as PDF and the raw printer strings are not sent.
  bool printerTakesPdf = false;
  /// The screen's rows (/V may have given it more than at the start).
  int screenRows = 25;
  /// The most lines of one note that a page's box shows.
  int16_t noteLimit = rules::kDefaultNoteLimit;
  /// The calendar line's name: the calendar file found, or the server calendar's display
  /// name.
  std::string title;

  bool ToScreen() const { return destination == PassDestination::kScreen; }
  bool ToPrinter() const { return destination == PassDestination::kPrinter; }
  /// The printer set-up and termination strings go to a raw printer job only.
  bool SendsPrinterStrings() const { return ToPrinter() && !printerTakesPdf; }
};

/// The pass the options chose as they stand: the screen, the disk file or the printer, with
/// the options' note limit, the set-up's screen rows and the calendar as named.
PassPlan OptionsPlan(const RunSettings& settings);

/// The screen pass on `screenRows` rows: the note limit is cut to what the screen can show
/// (its rows less the frame and the box around the notes).
PassPlan ScreenPlan(const RunSettings& settings, int screenRows, std::string title);

/// The printed copy asked for with Alt-P during `screen`: the printer, with the screen pass's
/// note limit and title.
PassPlan PrintedCopyPlan(const PassPlan& screen, bool printerTakesPdf);

}  // namespace solmek
