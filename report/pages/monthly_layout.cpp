// The monthly page: a Sunday-first wall-calendar grid of five or six week rows.
#include "report/pages/monthly_layout.h"

#include <array>

#include "common/messages.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "report/pages/layout_text.h"
#include "report/pages/page_start.h"

namespace solmek {
namespace {

constexpr int kCells = 42;  // six weeks of seven days
constexpr int kFiveRowCells = 35;
constexpr int kCellLines = 5;
constexpr size_t kCellText = 10;  // and the bar: 11 characters a cell
// The day text goes after the day number and a blank.
constexpr size_t kDayTextPosition = 4;
// Seven cells and the leading bar, then one blank that widens Saturday to its header.
static_assert(1 + 7 * (kCellText + 1) + 1 == kPageWidth);

struct MonthCell {
  std::array<std::string, kCellLines + 1> line;  // 1-based
  int lineCounter = 1;
};

struct MonthlyLayout {
  const LayoutInput& in;
  PageSink& sink;
  PageState st;
  Page page;
  std::array<MonthCell, kCells + 1> cell;  // 1-based

  void BuildMonthGrid(DayNumber monthEnd) {
    const std::string bar(in.chars.vertical);
    page.items.Clear();
    CivilDate c = DateOf(st.currentDate);
    const DayNumber first = DayFromDate(1, c.month, c.year);
    const int o = Weekday(first);
    for (MonthCell& m : cell) {
      m.lineCounter = 1;
      for (std::string& l : m.line) l = std::string(kCellText, ' ') + bar;
    }
    const int days = DaysInMonth(c.month, c.year);
    for (int d = 1; d <= days; ++d) {
      cell[static_cast<size_t>(d + o)].line[1] =
          PadRight(PadLeft(std::to_string(d), 2), kCellText) + bar;
    }
    if (st.entryPosition == 1) CollectEarlyEntries(in, st, page.items);

    int& pos = st.entryPosition;
    while (pos <= in.table.Count() && in.EntryDate(pos) <= monthEnd) {
      const Appointment& e = in.Entry(pos);
      const DayNumber date = in.EntryDate(pos);
      TimeOfDay t = MakeTime(StampHour(e.stamp), StampMinute(e.stamp), StampSecond(e.stamp));
      // Only entries of this month have a cell; anything earlier is listed, not drawn.
      MonthCell* m = nullptr;
      if (first <= date) m = &cell[static_cast<size_t>(o + DateOf(date).day)];
      if (e.Has(KindDay)) {
        if (m != nullptr) {
          std::string& head = m->line[1];
          head = FitTo(InsertAt(head, kDayTextPosition, e.text, kCellText + 1), kCellText) + bar;
        }
        t = kNoTime;
      } else if (e.Has(KindTask)) {
        page.items.Add(PageItem{t, date, pos}, true);
      } else if (m != nullptr) {
        const int n = ++m->lineCounter;
        if (n <= kCellLines) {
          std::string_view text = e.text;
          if (e.Has(FlagEndTime)) text = TextAfterEndTime(text);
          m->line[static_cast<size_t>(n)] = FitTo(text, kCellText) + bar;
        } else {
          m->line[kCellLines] =
              PadRight(PadLeft(std::to_string(n - 4), 2) + std::string(msg::kMore), kCellText) +
              bar;
        }
      }
      // Notes take items 1 to 24 at most, leaving the rest of the list to tasks.
      if (e.Has(FlagNotes) && page.items.Count() < 24) {
        page.items.Add(PageItem{t, date, pos}, e.notes != nullptr);
      }
      ++pos;
    }
    st.currentDate = AddDays(monthEnd, 1);
  }

  void PrintMonthGrid(DayNumber monthStart) {
    CivilDate c = DateOf(monthStart);
    const int o = Weekday(monthStart);
    const int cells = o + DaysInMonth(c.month, c.year) <= kFiveRowCells ? kFiveRowCells : kCells;

    for (int w = 1; w <= cells; w += 7) {
      for (int l = 1; l <= kCellLines; ++l) {
        std::string line(in.chars.vertical);
        for (int d = w; d < w + 6; ++d)
          line += cell[static_cast<size_t>(d)].line[static_cast<size_t>(l)];
        // The last cell is a column wider: a blank before its bar.
        const std::string& last = cell[static_cast<size_t>(w + 6)].line[static_cast<size_t>(l)];
        line.append(last, 0, last.size() - in.chars.vertical.size());
        line += ' ';
        line += in.chars.vertical;
        // On the printer the rule below prints over the last line and underlines it.
        const bool under = l == kCellLines && in.overprint;
        page.AddLine(std::move(line), under ? LineEnd::kOverprint : LineEnd::kNewLine);
      }
      page.AddRule(w + 7 <= cells ? in.frame.crossSeparatorLine : in.frame.bottomBorder);
    }
  }

  void Run() {
    DayNumber monthStart = st.currentDate;
    while (st.currentDate <= in.settings.endDate) {
      CivilDate c = DateOf(st.currentDate);
      StartPage(in, st, page, std::string(MonthName(c.month)) + " " + std::to_string(c.year));
      // The last day of the page's month.
      CivilDate s = DateOf(monthStart);
      DayNumber monthEnd = DayFromDate(DaysInMonth(s.month, s.year), s.month, s.year);
      BuildMonthGrid(monthEnd);
      PrintMonthGrid(monthStart);
      monthStart = AddDays(monthEnd, 1);
      if (sink.TakePage(page) == SinkAnswer::kStop) return;
    }
  }
};

}  // namespace

void PrintMonthlyReport(const LayoutInput& in, PageSink& sink) {
  MonthlyLayout layout{
      in, sink, FirstPageState(in.settings.beginDate, in.settings.endDate), {}, {}};
  layout.Run();
}

}  // namespace solmek
