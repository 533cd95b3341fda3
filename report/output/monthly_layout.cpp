// The monthly page: a Sunday-first wall-calendar grid of five or six week rows.
#include <array>

#include "common/messages.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "report/output/report_pass.h"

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
  ReportPass& pass;
  std::array<MonthCell, kCells + 1> cell;  // 1-based

  void BuildMonthGrid(DayNumber monthEnd) {
    PageState& st = pass.state;
    const char bar = pass.chars.vertical;
    pass.items.Clear();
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
    if (st.entryPosition == 1) CollectEarlyEntries(pass);

    int& pos = st.entryPosition;
    while (pos <= pass.table.Count() && pass.EntryDate(pos) <= monthEnd) {
      const Appointment& e = pass.Entry(pos);
      const DayNumber date = pass.EntryDate(pos);
      TimeOfDay t = MakeTime(StampHour(e.stamp), StampMinute(e.stamp), StampSecond(e.stamp));
      // Only entries of this month have a cell; anything earlier is listed, not drawn.
      MonthCell* m = nullptr;
      if (first <= date) m = &cell[static_cast<size_t>(o + DateOf(date).day)];
      if (e.Has(KindDay)) {
        if (m != nullptr) {
          std::string& head = m->line[1];
          head = InsertAt(head, kDayTextPosition, e.text, kCellText + 1);
          head[kCellText] = bar;
        }
        t = kNoTime;
      } else if (e.Has(KindTask)) {
        pass.items.Add(PageItem{t, date, pos}, true);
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
      if (e.Has(FlagNotes) && pass.items.Count() < 24) {
        pass.items.Add(PageItem{t, date, pos}, e.notes != nullptr);
      }
      ++pos;
    }
    st.currentDate = AddDays(monthEnd, 1);
  }

  void PrintMonthGrid(DayNumber monthStart) {
    CivilDate c = DateOf(monthStart);
    const int o = Weekday(monthStart);
    const int cells = o + DaysInMonth(c.month, c.year) <= kFiveRowCells ? kFiveRowCells : kCells;
    const bool overprint = pass.settings.ToPrinter();
    for (int w = 1; w <= cells; w += 7) {
      for (int l = 1; l <= kCellLines; ++l) {
        std::string line(1, pass.chars.vertical);
        for (int d = w; d < w + 7; ++d)
          line += cell[static_cast<size_t>(d)].line[static_cast<size_t>(l)];
        line.insert(line.size() - 1, 1, ' ');
        pass.Write(line);
        if (l == kCellLines && overprint) {
          // The rule below prints over this line and underlines it.
          pass.Write("\r");
        } else {
          pass.Write("\r\n");
          CountBodyLine(pass);
        }
      }
      pass.WriteLine(w + 7 <= cells ? pass.frame.crossSeparatorLine : pass.frame.bottomBorder);
      ++pass.state.lineCounter;
    }
  }

  PassResult Run() {
    PageState& st = pass.state;
    DayNumber monthStart = st.currentDate;
    while (st.currentDate <= pass.settings.endDate) {
      CivilDate c = DateOf(st.currentDate);
      StartPage(pass, std::string(MonthName(c.month)) + " " + std::to_string(c.year));
      // The last day of the page's month.
      CivilDate s = DateOf(monthStart);
      DayNumber monthEnd = DayFromDate(DaysInMonth(s.month, s.year), s.month, s.year);
      BuildMonthGrid(monthEnd);
      PrintMonthGrid(monthStart);
      monthStart = AddDays(monthEnd, 1);
      if (ClosePage(pass) == PassResult::kEscape) return PassResult::kEscape;
    }
    return PassResult::kDone;
  }
};

}  // namespace

PassResult PrintMonthlyReport(ReportPass& pass) {
  MonthlyLayout layout{pass, {}};
  return layout.Run();
}

}  // namespace solmek
