// Small texts the layouts share: day and month names, an entry's text without its time range.
#pragma once

#include <string_view>

#include "platform/day_number.h"

namespace solmek {

/// The text of an entry as the weekly and monthly grids show it: from character 1, or for an
/// entry with an end time, from just after the first blank among characters 3 to 10
/// (character 3 when there is none), which leaves out its leading time range.
std::string_view TextAfterEndTime(std::string_view text);

/// Three-letter English day name.
std::string_view DayAbbrev(DayNumber day);
/// English month name, 1 = January; empty outside 1 to 12.
std::string_view MonthName(int month);

}  // namespace solmek
