// The page start shared by the three layouts and the early entries of the first page.
#include "report/pages/page_start.h"

#include "common/messages.h"
#include "platform/picture.h"
#include "platform/text.h"

namespace solmek {

void StartPage(const LayoutInput& in, const PageState& st, Page& page, std::string_view title) {
  const PageFrame& f = in.frame;
  const std::string bar(in.chars.vertical);
  page.header.clear();
  page.body.clear();
  page.AddHeader(f.topBorder);
  page.AddHeader(f.titleLine);
  page.AddHeader(f.calendarLine);
  switch (in.Kind()) {
    case ReportKind::kDaily:
      page.AddHeader(bar + std::string(title) + bar);
      break;
    case ReportKind::kWeekly:
      page.AddHeader(bar +
                     PadRight(std::string(msg::kWeekOf) + FormatDate(st.currentDate, "mm/dd/yy"),
                              kInnerWidth) +
                     bar);
      break;
    case ReportKind::kMonthly: {
      // On the printer the rule printed next underlines the title and the weekday header.
      const LineEnd end = in.overprint ? LineEnd::kOverprint : LineEnd::kNewLine;
      page.AddHeader(bar + PadRight(title, kInnerWidth) + bar, end);
      page.AddHeader(f.separatorLine);
      page.AddHeader(f.weekdayLine, end);
      break;
    }
  }
  page.AddHeader(f.separatorLine);
}

DayNumber CollectEarlyEntries(const LayoutInput& in, PageState& st, PageItemList& items) {
  int& pos = st.entryPosition;
  while (pos <= in.table.Count() && in.EntryDate(pos) < in.settings.beginDate) {
    const Appointment& e = in.Entry(pos);
    items.Add(PageItem{kNoTime, in.EntryDate(pos), pos}, e.Has(KindTask) || e.notes != nullptr);
    ++pos;
  }
  return in.EntryDate(pos);
}

}  // namespace solmek
