// The option pass: the command line turned into the run settings and the date range.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/run_settings.h"
#include "platform/terminal/terminal.h"

namespace solmek {

/// How the option pass ends: a run, the help screen (/H, /?), the usage text with the
/// installed defaults (--help), the version (--version) or a fatal error.
enum class OptionOutcome { kRun, kHelp, kUsage, kVersion, kFatal };

struct OptionResult {
  OptionOutcome outcome = OptionOutcome::kRun;
  std::string fatalText;  // the error text for kFatal
};

/// Applies the parameters (argv without the program name) to `settings`, which must hold
/// `today`, the prompts and the defaults view. Option warnings are written to `console`, each
/// followed by one key wait.
OptionResult ParseOptions(const std::vector<std::string>& parameters, RunSettings& settings,
                          Terminal& console);

/// The "#nnn" character codes of a parameter expanded: "#" and 1 to 4 digits stand for the
/// character of that code modulo 256.
std::string ExpandCharacterCodes(std::string_view parameter);

/// The integer value of a parameter: leading blanks, an optional sign, decimal digits or "$"
/// and hexadecimal digits, the low 16 bits kept; 0 when it is not a number.
int16_t ParseNumber(std::string_view parameter);

/// A date text "mm/dd/yy" (years 80-99 are 1980-1999, 00-79 are 2000-2079) or "mm/dd/yyyy";
/// the invalid day number for anything else.
DayNumber ParseDateText(std::string_view text);

/// The help screen lines, the first beginning with the ID string.
std::vector<std::string> HelpLines(const std::string& idString);

}  // namespace solmek
