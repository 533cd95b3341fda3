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
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/day_number.h"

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
bool WriteCalendarCopy(const std::string& folder, const CalendarCopy& copy);

/// The copy kept for `shownUrl`, if there is a readable one.
std::optional<CalendarCopy> ReadCalendarCopy(const std::string& folder, std::string_view shownUrl);

}  // namespace solmek
