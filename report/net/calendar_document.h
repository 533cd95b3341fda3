// iCalendar documents as text: recognising one, its name, and the objects of a collection
// joined into one document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace solmek {

/// Whether `body` is an iCalendar document: "BEGIN:VCALENDAR" (any case) after an optional
/// UTF-8 byte-order mark and blank lines.
bool LooksLikeICalendarDocument(std::string_view body);

/// The calendar's X-WR-CALNAME (unfolded, unescaped), empty when it has none.
std::string CalendarNameOf(std::string_view document);

/// A calendar's name from a server or a file is kept within these bounds (by its end, the
/// part the header line shows): far more than the header's 41 columns, yet small enough that
/// no name costs time or memory. The bytes bound a name of letters with combining marks.
inline constexpr size_t kNameColumnLimit = 256;
inline constexpr size_t kNameByteLimit = 1024;

/// `name` fit for the header line: control characters as blanks, its end of whole characters
/// within kNameColumnLimit columns and kNameByteLimit bytes, blanks at the ends removed.
std::string CleanName(std::string_view name);

/// The calendar objects of a collection (each a VCALENDAR with its own time zones) as one
/// VCALENDAR: every component once in the order met, each time zone once (the first of its
/// TZID); the calendar properties of the objects are left out.
std::string JoinCalendarObjects(const std::vector<std::string>& objects);

}  // namespace solmek
