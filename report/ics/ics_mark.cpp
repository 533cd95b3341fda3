// The test for an iCalendar file, apart from the reader: the solmek program asks it before it
// loads the reader.
#include <string_view>

#include "report/ics/ics_reader.h"

namespace solmek {

bool LooksLikeICalendar(std::string_view firstBytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  constexpr std::string_view kCalendarBegin = "BEGIN:VCALENDAR";
  if (firstBytes.starts_with(kByteOrderMark)) firstBytes.remove_prefix(kByteOrderMark.size());
  return firstBytes.starts_with(kCalendarBegin);
}

}  // namespace solmek
