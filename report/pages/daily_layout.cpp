// The daily page: the day heading with its banner, 24 half-hour slots with the day's
// appointments placed among them, and a ruled "To Do's" column.
#include "report/pages/daily_layout.h"

#include <array>

#include "common/messages.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "report/pages/layout_text.h"
#include "report/pages/page_start.h"

namespace solmek {
namespace {

constexpr int kSlots = 24;
constexpr TimeOfDay kHalfHour = 30 * 60;
constexpr TimeOfDay kDay = 24 * 3600;
// The closing item after the last one (23:59:59) stops the placing; it is never placed.
constexpr TimeOfDay kClosingTime = kDay - 1;

// Columns of a slot line: bar, time, text, flags, blank, bar, to-do cell, bar.
constexpr size_t kTimeWidth = 7;
constexpr size_t kTextWidth = 35;
constexpr size_t kFlagWidth = 4;
constexpr size_t kToDoWidth = 29;
static_assert(1 + kTimeWidth + kTextWidth + kFlagWidth + 1 + 1 + kToDoWidth + 1 == kPageWidth);

// The banner text as the heading shows it.
constexpr size_t kBannerWidth = 61;
// Day, date and blank before the banner: "Sun 14-May-95 ".
constexpr size_t kDateWidth = 14;
static_assert(1 + kDateWidth + kBannerWidth + 2 + 1 == kPageWidth);

// The slots of one page; reused page after page.
struct DaySlots {
  std::array<PageItem, kSlots + 1> slot{};  // 1-based
  // When the day has more items than slots: how many are not shown. The last slot then
  // counts them instead of showing one.
  int notShown = 0;
};

// Every item of the page, in order: the early entries of the first page, then the day's
// entries. The notes box gets the first 50 of them; the slots are placed from all.
struct DayItems {
  std::vector<PageItem> item;  // 1-based; item[0] unused
  int count = 0;
};

// The parts of a slot line that are the same on every page, made once: an empty slot's rule
// after its time, the ruled to-do cell, and the times of the half hours.
struct SlotParts {
  std::string emptyRule;
  std::string toDoCell;
  std::array<std::string, kDay / kHalfHour> halfHours;
};

struct DailyLayout {
  const LayoutInput& in;
  PageSink& sink;
  PageState st;
  Page page;
  DaySlots slots;
  DayItems day;
  std::string bannerMark;
  SlotParts parts;

  void AddItem(const PageItem& item) {
    const Appointment& e = in.Entry(item.entryIndex);
    page.items.Add(item, e.Has(KindTask) || e.notes != nullptr);
    day.item[static_cast<size_t>(++day.count)] = item;
  }

  // The heading for `pageDay`. With `bannerCheck`, the entry at the entry position may be the
  // day's banner: its text is shown in the heading and a note on it goes first in the box.
  void BuildDayHeading(DayNumber pageDay, bool bannerCheck) {
    std::string banner;
    bannerMark.clear();
    int& pos = st.entryPosition;
    if (bannerCheck && in.Entry(pos).Has(KindDay)) {
      const Appointment& e = in.Entry(pos);
      banner = e.text;
      if (e.Has(FlagNotes)) page.items.SetBanner(PageItem{kNoTime, pageDay, pos});
      // The banner's marks: N for a note, Hol for a holiday.
      if (e.Has(FlagNotes) || e.Has(FlagHoliday)) {
        bannerMark = std::string(e.Has(FlagNotes) ? "N" : " ") +
                     std::string(e.Has(FlagHoliday) ? "Hol" : "   ");
      }
      ++pos;
    }
    // The mark takes the banner's last columns (columns, not bytes: the text is UTF-8).
    std::string title = bannerMark.empty() ? FitTo(banner, kBannerWidth)
                                           : FitTo(banner, kBannerWidth - kFlagWidth) + bannerMark;
    CivilDate c = DateOf(pageDay);
    // The year in two digits, so that the heading keeps its width after 1999.
    std::string year = std::to_string(c.year % 100);
    if (year.size() < 2) year = "0" + year;
    std::string heading =
        std::string(DayAbbrev(pageDay)) + " " + PadLeft(std::to_string(c.day), 2) + "-" +
        std::string(MonthName(c.month).substr(0, 3)) + "-" + year + " " + title + "  ";
    StartPage(in, st, page, heading);
  }

  TimeOfDay ItemTime(int k) const {
    return k <= day.count ? day.item[static_cast<size_t>(k)].time : kClosingTime;
  }

  void FillDaySlots(DayNumber pageDay) {
    int& pos = st.entryPosition;
    const int count = in.table.Count();
    while (pos < count && in.EntryDate(pos) == pageDay) {
      const Appointment& e = in.Entry(pos);
      AddItem(PageItem{MakeTime(StampHour(e.stamp), StampMinute(e.stamp), 0), pageDay, pos});
      ++pos;
    }
    const int n = day.count;

    // Tasks at the head of the list are for the box only.
    int k = 1;
    while (k <= n && in.Entry(day.item[static_cast<size_t>(k)].entryIndex).Has(KindTask)) ++k;

    TimeOfDay t = in.settings.dailyStartTime;
    auto nextSlotTime = [](TimeOfDay time) { return (time + kHalfHour) % kDay; };
    slots.notShown = 0;
    for (int s = 1; s <= kSlots; ++s) {
      if (k <= n && ItemTime(k) <= t) {
        slots.slot[static_cast<size_t>(s)] = day.item[static_cast<size_t>(k)];
        if (ItemTime(k) == t) t = nextSlotTime(t);
        ++k;
      } else {
        slots.slot[static_cast<size_t>(s)] = PageItem{t, pageDay, 0};
        t = nextSlotTime(t);
      }
    }

    // The rest goes to the bottom, each item taking the place of the lowest empty slot.
    while (k <= n) {
      int j = kSlots;
      while (j >= 1 && slots.slot[static_cast<size_t>(j)].entryIndex != 0) --j;
      if (j < 1) break;
      for (int s = j; s < kSlots; ++s)
        slots.slot[static_cast<size_t>(s)] = slots.slot[static_cast<size_t>(s + 1)];
      slots.slot[kSlots] = day.item[static_cast<size_t>(k)];
      ++k;
    }
    // No empty slot left: the last slot counts what is not shown, itself included.
    if (k <= n) slots.notShown = n - k + 2;
  }

  SlotParts MakeSlotParts() const {
    const FrameChars& c = in.chars;
    SlotParts parts;
    parts.emptyRule = Repeat(c.rule, kTextWidth + kFlagWidth);
    parts.toDoCell = Repeat(c.rule, kToDoWidth - 2);
    parts.toDoCell.insert(parts.toDoCell.begin(), ' ');
    parts.toDoCell.push_back(' ');
    for (size_t i = 0; i < parts.halfHours.size(); ++i) {
      parts.halfHours[i] = FormatTime(static_cast<TimeOfDay>(i) * kHalfHour, in.timePicture);
    }
    return parts;
  }

  void AppendTime(std::string& line, TimeOfDay time) const {
    if (time >= 0 && time < kDay && time % kHalfHour == 0) {
      line += parts.halfHours[static_cast<size_t>(time / kHalfHour)];
    } else {
      line += FormatTime(time, in.timePicture);
    }
  }

  std::string SlotLine(int s) const {
    const FrameChars& c = in.chars;
    const PageItem& item = slots.slot[static_cast<size_t>(s)];
    std::string line;
    line.reserve(2 * kPageWidth);
    line += c.vertical;
    if (s == kSlots && slots.notShown > 0) {
      line.append(kTimeWidth, ' ');
      line += FitTo(PadLeft(std::to_string(slots.notShown), 2) + std::string(msg::kNotShown),
                    kTextWidth);
      line.append(kFlagWidth, ' ');
    } else if (item.entryIndex == 0) {
      AppendTime(line, item.time);
      line += parts.emptyRule;
    } else {
      const Appointment& e = in.Entry(item.entryIndex);
      AppendTime(line, item.time);
      line += FitTo(e.text, kTextWidth);
      line += e.Has(FlagNotes) ? 'N' : ' ';
      line += e.Has(FlagAlarm) ? 'A' : ' ';
      line += e.Has(FlagRepeat) ? 'R' : ' ';
      line += ' ';
    }
    line += ' ';
    line += c.vertical;
    line += s == 1 ? std::string_view(msg::kToDoHeader) : std::string_view(parts.toDoCell);
    line += c.vertical;
    return line;
  }

  void PrintDaySlots() {
    for (int s = 1; s <= kSlots; ++s) {
      page.AddLine(SlotLine(s));
    }
    page.AddRule(in.frame.bottomBorder);
  }

  void Run() {
    parts = MakeSlotParts();
    day.item.assign(static_cast<size_t>(in.table.Count()) + 2, PageItem{});
    while (st.currentDate <= in.settings.endDate) {
      DayNumber a = in.EntryDate(st.entryPosition);
      page.items.Clear();
      day.count = 0;
      if (st.entryPosition == 1) {
        a = CollectEarlyEntries(in, st, page.items);
        for (int i = 1; i <= page.items.Count(); ++i)
          day.item[static_cast<size_t>(++day.count)] = page.items[i];
        // Early entries beyond the list (they start at entry 1) still go to the slots' count.
        for (int i = 0; i < page.items.Dropped(); ++i) {
          int index = page.items.Count() + i + 1;
          day.item[static_cast<size_t>(++day.count)] =
              PageItem{kNoTime, in.EntryDate(index), index};
        }
      }
      DayNumber pageDay;
      if (st.currentDate < a) {
        pageDay = st.currentDate;
        BuildDayHeading(pageDay, false);
        st.currentDate = AddDays(st.currentDate, 1);
      } else {
        pageDay = a;
        BuildDayHeading(pageDay, true);
        if (a == st.currentDate) st.currentDate = AddDays(st.currentDate, 1);
      }
      FillDaySlots(pageDay);
      PrintDaySlots();
      if (sink.TakePage(page) == SinkAnswer::kStop) return;
    }
  }
};

}  // namespace

void PrintDailyReport(const LayoutInput& in, PageSink& sink) {
  DailyLayout layout{in, sink, FirstPageState(in.settings.beginDate, in.settings.endDate), {}, {},
                     {}, {}};
  layout.Run();
}

}  // namespace solmek
