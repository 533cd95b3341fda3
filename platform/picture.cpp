// Picture rendering of dates and times.
#include "platform/picture.h"

namespace solmek {
namespace {

// Keeps only the last two decimal digits, tens first, so 5 gives "05" and a value above 99 loses
// its hundreds.
void AppendTwoDigits(std::string& out, int value) {
  out += static_cast<char>('0' + (value / 10) % 10);
  out += static_cast<char>('0' + value % 10);
}

}  // namespace

std::string FormatDate(DayNumber n, std::string_view picture) {
  CivilDate c = DateOf(n);
  bool valid = n.Valid();
  std::string out;
  for (size_t i = 0; i < picture.size(); ++i) {
    std::string_view rest = picture.substr(i);
    // Stays -1 when no field starts here; 0 is a real value, as the year 2000 gives 0 and shows
    // "00".
    int value = -1;
    if (rest.starts_with("mm")) value = c.month;
    if (rest.starts_with("dd")) value = c.day;
    if (rest.starts_with("yy")) value = c.year % 100;
    if (value < 0) {
      out += picture[i];
      continue;
    }
    if (valid) {
      AppendTwoDigits(out, value);
    } else {
      // Two blanks keep the text as long as the picture.
      out += "  ";
    }
    ++i;
  }
  return out;
}

std::string FormatTime(TimeOfDay seconds, std::string_view picture) {
  bool twelveHour = picture.find('t') != std::string_view::npos;
  // A negative time, kNoTime included, shows as midnight: "hh:mmt" gives "12:00a".
  int total = seconds < 0 ? 0 : seconds % 86400;
  int hour = total / 3600;
  int minute = total / 60 % 60;
  bool pm = hour >= 12;
  int shownHour = hour;
  if (twelveHour) {
    shownHour = hour % 12;
    // Hours 0 and 12 both leave 0 here, while 13 leaves 1.
    if (shownHour == 0) shownHour = 12;
  }
  std::string out;
  for (size_t i = 0; i < picture.size(); ++i) {
    std::string_view rest = picture.substr(i);
    if (rest.starts_with("hh")) {
      AppendTwoDigits(out, shownHour);
      ++i;
    } else if (rest.starts_with("mm")) {
      AppendTwoDigits(out, minute);
      ++i;
    } else if (rest.starts_with("te")) {
      // Tested ahead of the lone "t", which would otherwise match first and leave the "e" as
      // literal text.
      out += pm ? "pm" : "am";
      ++i;
    } else if (rest.starts_with("t")) {
      out += pm ? 'p' : 'a';
    } else {
      out += picture[i];
    }
  }
  return out;
}

TimeOfDay MakeTime(int hour, int minute, int second) {
  // The outer remainder wraps what minutes and seconds carry past midnight: 23, 59, 60 makes
  // 86400, which becomes 0.
  return ((hour % 24) * 3600 + minute * 60 + second) % 86400;
}

}  // namespace solmek
