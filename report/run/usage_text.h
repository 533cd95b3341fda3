// The usage text of --help: every option with the range the program enforces, the defaults
// installed in this program file and where the files it would read are.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/defaults_block.h"
#include "common/user_defaults.h"

namespace solmek {

/// Where the run would find its files, as the look-up resolves them now.
struct UsageFiles {
  std::string programFile;                   // this program file; empty when unknown
  std::string ownDirectory;                  // its directory, searched for the calendar
  std::optional<std::string> calendarFound;  // the calendar file's full name, if found
  std::optional<std::string> taskFound;      // the task file's full name, if found
  /// The per-user file and what it set; none: the defaults are the program file's alone.
  const UserDefaults* user = nullptr;
  int entries = 845;  // the appointment table's limit without --entries
};

/// Looks up the block's calendar and task file names as a run would, from the current
/// directory, the program's own directory and `pathList` (PATH); names that begin with "~/"
/// are taken relative to `home`.
UsageFiles LookUpUsageFiles(DefaultsView installed, const std::string& pathList,
                            const std::string& home = "");

/// The lines of the usage text (each at most 79 columns, except where a file name is longer),
/// for the `defaults` (as stored in the program file, with the per-user file's fields over
/// them, before any option).
std::vector<std::string> UsageLines(DefaultsView installed, const UsageFiles& files);

}  // namespace solmek
