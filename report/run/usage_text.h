// The usage text of --help: every option with the range the program enforces, the defaults
// installed in this program file and where the files it would read are.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/defaults_block.h"

namespace solmek {

/// Where the run would find its files, as the look-up resolves them now.
struct UsageFiles {
  std::string programFile;                   // this program file; empty when unknown
  std::string ownDirectory;                  // its directory, searched for the calendar
  std::optional<std::string> calendarFound;  // the calendar file's full name, if found
  std::optional<std::string> taskFound;      // the task file's full name, if found
};

/// Looks up the block's calendar and task file names as a run would, from the current
/// directory, the program's own directory and `pathList` (PATH).
UsageFiles LookUpUsageFiles(DefaultsView installed, const std::string& pathList);

/// The lines of the usage text (each at most 79 columns, except where a file name is longer),
/// for the installed `defaults` (as stored in the program file, before any option).
std::vector<std::string> UsageLines(DefaultsView installed, const UsageFiles& files);

}  // namespace solmek
