// The effective settings of one report run: the defaults block overridden by the command line
// and completed at start.
#pragma once

#include <cstdint>
#include <string>

#include "common/defaults_block.h"
#include "common/option_rules.h"
#include "platform/day_number.h"
#include "platform/terminal/terminal.h"

namespace solmek {

/// One record for the whole run, filled by the set-up and the option pass, read by every later
/// stage. `defaults` views the program's own copy of the defaults block; the option pass
/// overwrites its ReportKind and UseLineDraw bytes, and later stages read them from there.
struct RunSettings {
  explicit RunSettings(DefaultsBlock block) : defaults(block) {}

  DefaultsBlock defaults;

  DayNumber today{};
  std::string todayText;  // "mm/dd/yy "
  std::string nowText;    // "hh:mmte"
  DayNumber beginDate{};
  DayNumber endDate{};
  std::string calendarPath;
  std::string outputPath;
  std::string taskPath;
  bool screenOut = true;
  bool fileOut = false;
  bool printerOut = false;
  /// Neither a disk file nor the printer, and no screen that can show the pages (a pipe, a
  /// redirection, a terminal too small): the report is a document on standard output, with
  /// the pages exactly as a disk file has them.
  bool standardOut = false;
  bool readTasks = false;
  bool videoMax = false;
  bool printNotes = false;
  int16_t noteLimit = rules::kDefaultNoteLimit;
  int screenRows = 25;
  bool printCopy = false;
  /// The printer takes PDF (a queue with a driver, or a driverless one): the job is the
  /// report as PDF and the raw printer strings are not sent.
  bool printerTakesPdf = false;
  KeyWord lastKey{};
  std::string anyKeyPrompt;
  std::string pagePrompt;

  ReportKind Kind() const { return static_cast<ReportKind>(defaults.ReportKindByte()); }
  bool UseLineDraw() const { return defaults.UseLineDraw(); }
  /// The printer and not a disk file: the case of the printer rules.
  bool ToPrinter() const { return printerOut && !fileOut; }
  /// The printer set-up and termination strings go to a raw printer job only.
  bool SendsPrinterStrings() const { return ToPrinter() && !printerTakesPdf; }
};

}  // namespace solmek
