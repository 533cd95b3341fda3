// The ranges, fixed defaults and file look-up rules the two programs enforce, in one place:
// the code uses these values, `solmek --help` is built from them, and the docs test checks
// that the manual pages, the installer's help and README state the same.
#pragma once

#include <string_view>

namespace solmek::rules {

/// Counts of /D, /W and /M: count - 1 runs from 0 to MaxPeriodCount. A count outside
/// kMinCount..kMaxCount (missing, not a number, 0, negative, too large) gives the installed
/// `PeriodCount`.
inline constexpr int MaxPeriodCount = 365;
inline constexpr int kMinCount = 1;
inline constexpr int kMaxCount = MaxPeriodCount + 1;

/// Lines of each note with /N when it has no count, or a count of 0; also the limit when
/// notes are printed without /N.
inline constexpr int kDefaultNoteLimit = 50;
/// On the terminal a note has at most the screen's rows less this many lines.
inline constexpr int kScreenNoteMargin = 10;

/// Two-digit years: kCenturyPivot to 99 are 19xx, 00 to kCenturyPivot - 1 are 20xx.
inline constexpr int kCenturyPivot = 80;
/// The years every date lies in (day numbers count from 1 January kFirstYear).
inline constexpr int kFirstYear = 1900;
inline constexpr int kLastYear = 2078;

/// The installer's number fields.
inline constexpr int kFormMinPeriodCount = 1;
inline constexpr int kFormMaxPeriodCount = 365;
inline constexpr int kFormMinPageLength = 0;
inline constexpr int kFormMaxPageLength = 999;
/// The installer's daily start time choices: 7:00 to 9:00 in half hours, in seconds.
inline constexpr int kFormEarliestStart = 25200;
inline constexpr int kFormLatestStart = 32400;
inline constexpr int kFormStartStep = 1800;

/// The appointment table's limit without --entries, and the largest --entries takes.
inline constexpr int kDefaultEntries = 845;
inline constexpr int kMaxEntries = 10000000;

/// How the calendar file's name is looked up (FindFile): the sentence every document uses.
inline constexpr std::string_view kCalendarLookUp =
    "looked for as given, then in the directory of the solmek program, then in each "
    "directory of PATH (a name that begins with / only as given); where the exact name is "
    "not in a directory, a name that differs only in case counts";

/// How the task file's name is looked up (ReadTaskFile opens the name itself).
inline constexpr std::string_view kTaskLookUp =
    "looked for under exactly the name given, from the current directory unless it begins "
    "with /; there is no search along PATH and the case of the letters counts";

/// Where the manual is.
inline constexpr std::string_view kManual = "man solmek";

}  // namespace solmek::rules
