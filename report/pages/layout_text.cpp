// Day and month names and the text after an entry's time range.
#include "report/pages/layout_text.h"

#include <algorithm>

#include "platform/columns.h"

namespace solmek {

std::string_view TextAfterEndTime(std::string_view text) {
  // The leading part is the time range ("9:00-10:30 "); it ends at the first blank among
  // characters 3 to 10.
  // Characters are grapheme clusters: `at` is where the 0-based character `i` begins.
  size_t at = 0;
  size_t third = text.size();
  for (size_t i = 0; i < 10 && at < text.size(); ++i) {
    if (i == 2) third = at;
    size_t length = ClusterLength(text, at);
    if (i >= 2 && text.substr(at, length) == " ") return text.substr(at + length);
    at += length;
  }
  return text.substr(std::min(third, text.size()));
}

std::string_view DayAbbrev(DayNumber day) {
  static constexpr std::string_view kNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  return kNames[Weekday(day)];
}

std::string_view MonthName(int month) {
  static constexpr std::string_view kNames[] = {
      "",     "January", "February",  "March",   "April",    "May",     "June",
      "July", "August",  "September", "October", "November", "December"};
  if (month < 1 || month > 12) return "";
  return kNames[month];
}

}  // namespace solmek
