// Dates and times rendered by pictures such as "mm/dd/yy" and "hh:mmt ".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/day_number.h"

namespace solmek {

/// Seconds after midnight; -1 means no time.
using TimeOfDay = int32_t;
inline constexpr TimeOfDay kNoTime = -1;

/// Renders a date by a picture: "mm" month, "dd" day, "yy" the last two digits of the year,
/// each two digits with a leading zero; every other character stands for itself.
/// An invalid day number gives blanks in place of the fields.
std::string FormatDate(DayNumber n, std::string_view picture);

/// Renders a time of day by a picture: "hh" hours, "mm" minutes, "t" the letter a or p, "te"
/// the letters am or pm. With "t" in the picture the hours run 01 to 12 (0 shows as 12),
/// without it 00 to 23. Every other character stands for itself.
std::string FormatTime(TimeOfDay seconds, std::string_view picture);

/// Time of day from its parts: ((hour mod 24) * 3600 + minute * 60 + second) mod 86400.
TimeOfDay MakeTime(int hour, int minute, int second);

}  // namespace solmek
