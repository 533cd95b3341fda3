// The week ends of a pass and the state its first page starts from.
#include "report/pages/page_state.h"

namespace solmek {

void BuildWeekEnds(std::vector<DayNumber>& weekEnds, DayNumber first, DayNumber endDate) {
  weekEnds.clear();
  weekEnds.reserve(kWeekEndCapacity);
  if (!first.Valid()) return;
  const int w = Weekday(first);
  DayNumber sunday = w > 0 ? AddDays(first, 7 - w) : first;
  if (!sunday.Valid()) return;
  weekEnds.push_back(sunday);
  while (weekEnds.back() <= endDate && weekEnds.size() < kWeekEndCapacity) {
    DayNumber next = AddDays(weekEnds.back(), 7);
    if (!next.Valid()) break;  // the calendar ends before the next Sunday
    weekEnds.push_back(next);
  }
}

PageState FirstPageState(DayNumber beginDate, DayNumber endDate) {
  PageState st;
  st.currentDate = beginDate;
  st.entryPosition = 1;
  st.weekCounter = 1;
  BuildWeekEnds(st.weekEnds, beginDate, endDate);
  return st;
}

}  // namespace solmek
