// The weekly page: Monday to Sunday in three rows of two day cells, Saturday and Sunday
// sharing the last cell.
#include "report/pages/weekly_layout.h"

#include <array>

#include "common/messages.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "report/pages/layout_text.h"
#include "report/pages/page_start.h"

namespace solmek {
namespace {

constexpr int kDays = 7;
constexpr int kCellLines = 8;
constexpr size_t kCellWidth = 38;
static_assert(1 + kCellWidth + 1 + kCellWidth + 1 == kPageWidth);

// Line 1 of a cell: "Mon 05/08", a blank, the banner text wrapped at 25, three blanks;
// the holiday mark takes the last five places.
constexpr size_t kBannerPosition = 11;
constexpr size_t kBannerWidth = 25;
constexpr size_t kHolidayPosition = 34;
// An appointment line: note mark, time, text wrapped at 29.
constexpr size_t kTextWidth = 29;
static_assert(2 + 7 + kTextWidth == kCellWidth);
static_assert(kHolidayPosition - 1 + 5 == kCellWidth);
// Of the shared Saturday/Sunday cell, Sunday takes the lower half.
constexpr int kSharedLines = 4;

struct WeekCell {
  std::array<std::string, kCellLines + 1> line;  // 1-based
  int lineCounter = 1;
};

struct WeeklyLayout {
  const LayoutInput& in;
  PageSink& sink;
  PageState st;
  Page page;
  std::array<WeekCell, kDays + 1> cell;  // 1 = Monday .. 7 = Sunday

  // The cell of a date: Monday 1 to Saturday 6, Sunday 7.
  static int CellOf(DayNumber d) {
    int w = Weekday(d);
    return w == 0 ? 7 : w;
  }

  void BuildWeekGrid(DayNumber lastDay) {
    page.items.Clear();
    if (st.entryPosition == 1) CollectEarlyEntries(in, st, page.items);
    for (int i = 1; i <= kDays; ++i) {
      WeekCell& c = cell[static_cast<size_t>(i)];
      c.lineCounter = 1;
      // A day past the calendar's last day (the Sunday after 31 December 2078) has no heading.
      c.line[1] = st.currentDate.Valid() ? PadRight(std::string(DayAbbrev(st.currentDate)) +
                                                        FormatDate(st.currentDate, " mm/dd"),
                                                    kCellWidth)
                                         : std::string(kCellWidth, ' ');
      for (int l = 2; l <= kCellLines; ++l)
        c.line[static_cast<size_t>(l)] = std::string(kCellWidth, ' ');
      st.currentDate = AddDays(st.currentDate, 1);
    }

    int& pos = st.entryPosition;
    const bool printEndTime = in.settings.printEndTime;
    while (pos <= in.table.Count() && in.EntryDate(pos) <= lastDay) {
      const Appointment& e = in.Entry(pos);
      const DayNumber date = in.EntryDate(pos);
      TimeOfDay t = MakeTime(StampHour(e.stamp), StampMinute(e.stamp), StampSecond(e.stamp));
      WeekCell& c = cell[static_cast<size_t>(CellOf(date))];
      if (e.Has(KindDay)) {
        std::string& head = c.line[1];
        head = InsertAt(head, kBannerPosition, WrapFirstLine(e.text, kBannerWidth), kCellWidth);
        if (e.Has(FlagHoliday))
          head = InsertAt(head, kHolidayPosition, msg::kHolidayMark, kCellWidth);
        t = kNoTime;
      } else if (e.Has(KindTask)) {
        page.items.Add(PageItem{t, date, pos}, true);
      } else {
        const int m = ++c.lineCounter;
        if (m <= kCellLines) {
          std::string_view text = e.text;
          if (e.Has(FlagEndTime) && !printEndTime) text = TextAfterEndTime(text);
          c.line[static_cast<size_t>(m)] = std::string(e.Has(FlagNotes) ? "N " : "  ") +
                                           FormatTime(t, in.timePicture) +
                                           WrapFirstLine(text, kTextWidth);
        } else {
          c.line[kCellLines] =
              PadRight(PadLeft(std::to_string(m - 7), 2) + std::string(msg::kNotShown), kCellWidth);
        }
      }
      // Notes take items 1 to 24 at most, leaving the rest of the list to tasks.
      if (e.Has(FlagNotes) && page.items.Count() < 24) {
        page.items.Add(PageItem{t, date, pos}, e.notes != nullptr);
      }
      ++pos;
    }

    for (int l = 1; l <= kSharedLines; ++l) {
      cell[6].line[static_cast<size_t>(l + kSharedLines)] = cell[7].line[static_cast<size_t>(l)];
    }
    st.currentDate = AddDays(lastDay, 1);
  }

  void PrintWeekGrid() {
    const std::string bar(in.chars.vertical);
    for (int row = 0; row < 3; ++row) {
      const WeekCell& left = cell[static_cast<size_t>(2 * row + 1)];
      const WeekCell& right = cell[static_cast<size_t>(2 * row + 2)];
      for (int l = 1; l <= kCellLines; ++l) {
        page.AddLine(bar + left.line[static_cast<size_t>(l)] + bar +
                     right.line[static_cast<size_t>(l)] + bar);
      }
      page.AddRule(row < 2 ? in.frame.crossSeparatorLine : in.frame.bottomBorder);
    }
  }

  void Run() {
    while (st.currentDate <= in.settings.endDate) {
      StartPage(in, st, page, "");
      // The week's last day: its entry in the week ends, or six days on when the list
      // stopped at the end of the calendar.
      DayNumber lastDay = static_cast<size_t>(st.weekCounter) <= st.weekEnds.size()
                              ? st.weekEnds[static_cast<size_t>(st.weekCounter - 1)]
                              : AddDays(st.currentDate, 6);
      // The calendar's last week ends on its last day, so that the end-of-data entry (dated
      // the invalid day after it) is never taken into a cell.
      if (!lastDay.Valid()) lastDay = DayNumber{DayNumber::kLastValid};
      BuildWeekGrid(lastDay);
      ++st.weekCounter;
      PrintWeekGrid();
      if (sink.TakePage(page) == SinkAnswer::kStop) return;
    }
  }
};

}  // namespace

void PrintWeeklyReport(const LayoutInput& in, PageSink& sink) {
  WeeklyLayout layout{in, sink, FirstPageState(in.settings.beginDate, in.settings.endDate), {}, {}};
  layout.Run();
}

}  // namespace solmek
