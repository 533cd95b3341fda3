// The effective settings of one report run: the defaults block decoded, overridden by the
// command line and completed at start.
#pragma once

#include <cstdint>
#include <string>

#include "common/defaults_block.h"
#include "common/option_rules.h"
#include "platform/day_number.h"

namespace solmek {

/// One record for the whole run, filled by the set-up and the option pass, read by every later
/// stage. The installed defaults are decoded into plain fields once, when the record is made;
/// after that nothing reads the defaults block, and the option pass changes these fields (the
/// report kind, the frame characters, ...) instead of the block's bytes.
struct RunSettings {
  RunSettings() = default;
  /// The record with every field of `installed` decoded.
  explicit RunSettings(DefaultsView installed);

  // The installed defaults.
  std::string idString;
  std::string calendarFile;  // the calendar without /C
  std::string outputFile;    // the disk file of /F without a name
  std::string taskFile;      // the task file of /T without a name
  bool tasksFirst = true;
  uint16_t periodCount = 1;
  /// The report kind as stored; a byte other than 0, 1 or 2 stays as it is.
  ReportKind reportKind = ReportKind::kWeekly;
  uint8_t standardFore = 15;
  uint8_t standardBack = 1;
  uint8_t messageFore = 0;
  uint8_t messageBack = 7;
  std::string printerSetup;
  std::string printerTermination;
  int16_t pageLength = 59;
  int32_t dailyStartTime = 8 * 3600;
  bool useLineDraw = false;
  bool videoMax = false;
  bool printNotes = false;
  uint8_t timeFormat = 1;  // 0: 24-hour times, else am/pm
  bool printEndTime = false;
  /// The appointment table's limit: the per-user file's Entries, or --entries.
  int entries = rules::kDefaultEntries;

  // The run.
  /// $HOME, for file names that begin with "~/"; empty: such names are taken as they are.
  std::string home;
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
  /// --utf8: a text disk file holds the standard output document (UTF-8, LF line ends, form
  /// feeds) instead of CP437 with CR LF; PDF files, the printer and the screen are as without.
  bool utf8File = false;
  bool printerOut = false;
  bool readTasks = false;
  int16_t noteLimit = rules::kDefaultNoteLimit;
  int screenRows = 25;
  std::string anyKeyPrompt;
  std::string pagePrompt;

  /// TimeFormat 0: times as "hh:mm", else "hh:mma".
  bool Hours24() const { return timeFormat == 0; }
};

}  // namespace solmek
