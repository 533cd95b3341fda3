// Where a layout's walk through the range and the table stands between its pages.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/day_number.h"

namespace solmek {

/// The position of one pass: the next period to lay out, the next entry of the table, and
/// for weekly pages the week ends and which of them comes next.
struct PageState {
  DayNumber currentDate{};
  int entryPosition = 1;
  int weekCounter = 1;
  /// The first Sunday on or after the begin date, then every seventh day, up to the first
  /// Sunday after the end date.
  std::vector<DayNumber> weekEnds;
};

/// Room for every Sunday of the longest range a run can ask for (1900 to 2078) and one more.
inline constexpr size_t kWeekEndCapacity = DayNumber::kLastValid / 7 + 3;

/// Fills `weekEnds` from `first` up to the first Sunday after `endDate`; never more than
/// kWeekEndCapacity entries, and never past the last valid day.
void BuildWeekEnds(std::vector<DayNumber>& weekEnds, DayNumber first, DayNumber endDate);

/// The state before the first page of a range: its first day, the first entry, the first
/// week end of the list.
PageState FirstPageState(DayNumber beginDate, DayNumber endDate);

}  // namespace solmek
