// Day and month names and the text after an entry's time range.
#include "report/pages/layout_text.h"

namespace solmek {

std::string_view TextAfterEndTime(std::string_view text) {
  // The leading part is the time range ("9:00-10:30 "); it ends at the first blank among
  // characters 3 to 10.
  for (size_t i = 2; i < 10 && i < text.size(); ++i) {
    if (text[i] == ' ') return text.substr(i + 1);
  }
  return text.size() > 2 ? text.substr(2) : std::string_view{};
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
