// The start shared by the pages of all three layouts: the header rows and the early entries
// of the first page.
#pragma once

#include <string_view>

#include "report/pages/layout_input.h"
#include "report/pages/page.h"
#include "report/pages/page_state.h"

namespace solmek {

/// Starts `page` of any kind: empties its header and body, then sets the header rows (the
/// three fixed lines, the kind's title line and its separator; a monthly page adds its
/// weekday header and rule). `title` is the text between the bars of a daily heading (date
/// and banner) or the month and year of a monthly page; a weekly page titles itself with the
/// current date. The items are left as they are.
void StartPage(const LayoutInput& in, const PageState& st, Page& page, std::string_view title);

/// Appends every entry from the entry position on that is dated before the begin date (the
/// past-due tasks) to `items` and moves the position past them. Gives the date of the first
/// entry not taken.
DayNumber CollectEarlyEntries(const LayoutInput& in, PageState& st, PageItemList& items);

}  // namespace solmek
