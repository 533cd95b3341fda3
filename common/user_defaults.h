// The per-user defaults file: "Name = value" lines over the program's defaults block, with
// the names of the installer's form fields and their values as the form shows them.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/defaults_block.h"

namespace solmek {

/// The fields a per-user file may name: the 18 fields of the installer's form, in its
/// cursor order, and the appointment table's limit.
enum class UserField {
  kCalendarFile,
  kOutputFile,
  kReportKind,
  kPeriodCount,
  kStandardFore,
  kStandardBack,
  kMessageFore,
  kMessageBack,
  kPrinterSetup,
  kPrinterTermination,
  kPageLength,
  kTimeFormat,
  kDailyStartTime,
  kPrintEndTime,
  kVideoMax,
  kPrintNotes,
  kUseLineDraw,
  kTaskFile,
  kEntries,
};

/// Every field in file order.
std::vector<UserField> AllUserFields();

/// The name a line gives the field ("Report Type", "Entries").
std::string_view UserFieldName(UserField field);

/// The largest per-user file read: a file of defaults is a few hundred bytes, and a larger one
/// is no such file (a file put there by mistake, junk); it is refused whole.
inline constexpr size_t kMaxUserFileBytes = 64 * 1024;

/// The bad lines of a per-user file shown one by one; the others are counted in one more line.
inline constexpr size_t kShownBadLines = 5;

/// What a per-user file gave: the fields it set (on the block it was applied to), the table
/// limit when it named one, and the warning lines: one for each of the first bad lines, then
/// one that counts the rest.
struct UserDefaults {
  std::string path;  // the file as read; empty when there is none
  bool found = false;
  /// The file is there but could not be read (its warning says why); nothing of it applied.
  bool unreadable = false;
  std::set<UserField> named;
  size_t badLines = 0;
  std::optional<int> entries;
  std::vector<std::string> warnings;
};

/// Where the per-user file is: $XDG_CONFIG_HOME/solmek/defaults when that is an absolute
/// folder name, else $HOME/.config/solmek/defaults; empty when neither is set.
std::string UserDefaultsPath(const char* xdgConfigHome, const char* home);

/// Applies the lines of `text` (a file named `fileName` in the warnings) to `block`. Blank
/// lines and lines beginning with "#" are skipped; a bad line (no "=", an unknown name, a
/// value the field does not take, a field named a second time) changes nothing and is a
/// warning, the first kShownBadLines of them, the rest counted in one last warning; every
/// other line applies.
UserDefaults ApplyUserDefaults(std::string_view text, const std::string& fileName,
                               DefaultsBlock block);

/// Reads the file at `path` and applies it to `block`. A missing file is no file; one that
/// cannot be read, is no regular file (it is never opened then, nor waited for) or is larger
/// than kMaxUserFileBytes is one warning, and nothing of it applies.
UserDefaults ReadUserDefaults(const std::string& path, DefaultsBlock block);

/// The value of `field` in `block` as the file writes it (and the form shows it).
std::string UserFieldValue(DefaultsView block, UserField field);

/// The file's text for `fields` of `block` (`entries` for the table's limit), one line each
/// in file order, after a comment line.
std::string FormatUserDefaults(DefaultsView block, const std::set<UserField>& fields,
                               std::optional<int> entries);

/// A file name that begins with "~/" taken relative to `home`; any other name, or any name
/// when `home` is empty, as it is.
std::string ExpandHome(const std::string& name, const std::string& home);

}  // namespace solmek
