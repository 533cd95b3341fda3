// The option pass: the command line turned into the run settings and the date range.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/run_settings.h"

namespace solmek {

/// How the option pass ends: a run, the help screen (/H, /?), the usage text with the
/// installed defaults (--help), the version (--version) or a fatal error.
enum class OptionOutcome { kRun, kHelp, kUsage, kVersion, kFatal };

/// What the option pass gives back: how it ended, the settings of the run and the warnings.
struct OptionResult {
  OptionOutcome outcome = OptionOutcome::kRun;
  std::string fatalText;  // the error text for kFatal
  /// The run's settings with the options applied and the date range set (kRun).
  RunSettings settings;
  /// The warnings in the order they arose (unrecognized options in parameter order, then the
  /// forced end date); the driver shows each, with one key wait after it, before it acts on
  /// the outcome.
  std::vector<std::string> warnings;
};

/// Applies the parameters (argv without the program name) to `start`, which holds the
/// installed defaults and `today`; the run's own fields (dates, files, destinations, note
/// limit) are set from the parameters and those defaults alone.
OptionResult ParseOptions(const std::vector<std::string>& parameters, RunSettings start);

/// The integer value of a parameter: leading blanks, an optional sign, decimal digits or "$"
/// and hexadecimal digits, the low 16 bits kept; 0 when it is not a number.
int16_t ParseNumber(std::string_view parameter);

/// A date text "mm/dd/yy" (years 80-99 are 1980-1999, 00-79 are 2000-2079), "mm/dd/yyyy" or
/// "yyyy-mm-dd", the whole text; the invalid day number for anything else (a date with more
/// after it too). /B and /E hand over their whole argument, so that the error names it.
DayNumber ParseDateText(std::string_view text);

/// The help screen lines, the first beginning with the ID string.
std::vector<std::string> HelpLines(const std::string& idString);

}  // namespace solmek
