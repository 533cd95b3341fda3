// The kept copy of the last document fetched for a URL, one file per URL in the cache folder.
//
// The file is a few header lines, an empty line and the document:
//
//   SOLMEK CALENDAR COPY 1
//   url <the URL without password>
//   fetched <seconds since 1970>
//   name <display name>
//   range <first day> <last day>     day numbers; "range whole" for a whole document
//
// The folder is made 0700 and the files 0600 (calendars are private), each written to a
// temporary file first and renamed, so that a copy is whole or absent.
//
// The names of the copies can be foretold, so nothing in the folder is trusted but what the
// user alone can have put there: a folder that belongs to another user or that others may
// write is refused, for writing and for reading, and a copy is read only when it is a regular
// file (never through a link) of the user's that others may not write, within the limit of
// what an answer may hold.
#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/day_number.h"
#include "report/net/calendar_fetch.h"

namespace solmek {

struct CalendarCopy {
  std::string url;
  std::time_t fetchedAt = 0;
  std::string displayName;
  /// A collection's copy holds the events of `beginDate`..`endDate` only.
  bool whole = true;
  DayNumber beginDate{};
  DayNumber endDate{};
  std::string document;

  /// Whether the copy holds every event of the range.
  bool Covers(DayNumber begin, DayNumber end) const {
    return whole || (beginDate <= begin && end <= endDate);
  }
};

/// The copy's file in `folder` for `shownUrl` (a hash of the URL, so any URL makes a plain
/// file name).
std::string CopyPath(std::string_view folder, std::string_view shownUrl);

std::string SerializeCopy(const CalendarCopy& copy);
std::optional<CalendarCopy> ParseCopy(std::string_view bytes);

/// Writes the copy into `folder` (made when missing); false when it could not be written.
/// When the folder is refused (another user's, or writable by others), `refused` (if given)
/// tells why: "<folder> belongs to another user".
bool WriteCalendarCopy(const std::string& folder, const CalendarCopy& copy,
                       std::string* refused = nullptr);

/// The copy kept for `shownUrl`, if there is a readable one whose document is within
/// `documentLimit` bytes. A folder or copy that is there but may not be trusted gives none,
/// and `refused` (if given) tells why: "<folder> is writable by other users",
/// "<file> is a symbolic link", "<file> is larger than the limit of 64 MB (SOLMEK_NET_LIMIT)".
std::optional<CalendarCopy> ReadCalendarCopy(const std::string& folder, std::string_view shownUrl,
                                             size_t documentLimit = kDefaultAnswerLimit,
                                             std::string* refused = nullptr);

}  // namespace solmek
