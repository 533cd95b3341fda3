// The daily page: the day heading with its banner, 24 half-hour slots with the day's
// appointments placed among them, and a ruled "To Do's" column.
#include <array>

#include "common/messages.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "report/output/report_pass.h"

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

struct DailyLayout {
  ReportPass& pass;
  DaySlots slots;
  DayItems day;
  std::string bannerMark;

  void AddItem(const PageItem& item) {
    const Appointment& e = pass.Entry(item.entryIndex);
    pass.items.Add(item, e.Has(KindTask) || e.notes != nullptr);
    day.item[static_cast<size_t>(++day.count)] = item;
  }

  // The heading for `page`. With `bannerCheck`, the entry at the entry position may be the
  // day's banner: its text is shown in the heading and a note on it goes first in the box.
  void BuildDayHeading(DayNumber page, bool bannerCheck) {
    std::string banner;
    bannerMark.clear();
    int& pos = pass.state.entryPosition;
    if (bannerCheck && pass.Entry(pos).Has(KindDay)) {
      const Appointment& e = pass.Entry(pos);
      banner = e.text;
      if (e.Has(FlagNotes)) pass.items.SetBanner(PageItem{kNoTime, page, pos});
      // The banner's marks: N for a note, Hol for a holiday.
      if (e.Has(FlagNotes) || e.Has(FlagHoliday)) {
        bannerMark = std::string(e.Has(FlagNotes) ? "N" : " ") +
                     std::string(e.Has(FlagHoliday) ? "Hol" : "   ");
      }
      ++pos;
    }
    std::string title = FitTo(banner, kBannerWidth);
    if (!bannerMark.empty()) title.replace(kBannerWidth - kFlagWidth, kFlagWidth, bannerMark);
    CivilDate c = DateOf(page);
    // The year in two digits, so that the heading keeps its width after 1999.
    std::string year = std::to_string(c.year % 100);
    if (year.size() < 2) year = "0" + year;
    std::string heading = std::string(DayAbbrev(page)) + " " + PadLeft(std::to_string(c.day), 2) +
                          "-" + std::string(MonthName(c.month).substr(0, 3)) + "-" + year + " " +
                          title + "  ";
    StartPage(pass, heading);
  }

  TimeOfDay ItemTime(int k) const {
    return k <= day.count ? day.item[static_cast<size_t>(k)].time : kClosingTime;
  }

  void FillDaySlots(DayNumber page) {
    int& pos = pass.state.entryPosition;
    const int count = pass.table.Count();
    while (pos < count && pass.EntryDate(pos) == page) {
      const Appointment& e = pass.Entry(pos);
      AddItem(PageItem{MakeTime(StampHour(e.stamp), StampMinute(e.stamp), 0), page, pos});
      ++pos;
    }
    const int n = day.count;

    // Tasks at the head of the list are for the box only.
    int k = 1;
    while (k <= n && pass.Entry(day.item[static_cast<size_t>(k)].entryIndex).Has(KindTask)) ++k;

    TimeOfDay t = pass.settings.dailyStartTime;
    auto nextSlotTime = [](TimeOfDay time) { return (time + kHalfHour) % kDay; };
    slots.notShown = 0;
    for (int s = 1; s <= kSlots; ++s) {
      if (k <= n && ItemTime(k) <= t) {
        slots.slot[static_cast<size_t>(s)] = day.item[static_cast<size_t>(k)];
        if (ItemTime(k) == t) t = nextSlotTime(t);
        ++k;
      } else {
        slots.slot[static_cast<size_t>(s)] = PageItem{t, page, 0};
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

  std::string SlotLine(int s) const {
    const FrameChars& c = pass.chars;
    const PageItem& item = slots.slot[static_cast<size_t>(s)];
    const std::string& picture = pass.state.timePicture;
    std::string line(1, c.vertical);
    if (s == kSlots && slots.notShown > 0) {
      line += std::string(kTimeWidth, ' ') +
              FitTo(PadLeft(std::to_string(slots.notShown), 2) + std::string(msg::kNotShown),
                    kTextWidth) +
              std::string(kFlagWidth, ' ');
    } else if (item.entryIndex == 0) {
      line += FormatTime(item.time, picture) + std::string(kTextWidth + kFlagWidth, c.rule);
    } else {
      const Appointment& e = pass.Entry(item.entryIndex);
      line += FormatTime(item.time, picture) + FitTo(e.text, kTextWidth);
      line += e.Has(FlagNotes) ? 'N' : ' ';
      line += e.Has(FlagAlarm) ? 'A' : ' ';
      line += e.Has(FlagRepeat) ? 'R' : ' ';
      line += ' ';
    }
    line += ' ';
    line += c.vertical;
    if (s == 1) {
      line += msg::kToDoHeader;
    } else {
      line += ' ' + std::string(kToDoWidth - 2, c.rule) + ' ';
    }
    line += c.vertical;
    return line;
  }

  void PrintDaySlots() {
    for (int s = 1; s <= kSlots; ++s) {
      pass.WriteLine(SlotLine(s));
      CountBodyLine(pass);
    }
    pass.WriteLine(pass.frame.bottomBorder);
    ++pass.state.lineCounter;
  }

  PassResult Run() {
    day.item.assign(static_cast<size_t>(pass.table.Count()) + 2, PageItem{});
    PageState& st = pass.state;
    while (st.currentDate <= pass.settings.endDate) {
      DayNumber a = pass.EntryDate(st.entryPosition);
      pass.items.Clear();
      day.count = 0;
      if (st.entryPosition == 1) {
        a = CollectEarlyEntries(pass);
        for (int i = 1; i <= pass.items.Count(); ++i)
          day.item[static_cast<size_t>(++day.count)] = pass.items[i];
        // Early entries beyond the list (they start at entry 1) still go to the slots' count.
        for (int i = 0; i < pass.items.Dropped(); ++i) {
          int index = pass.items.Count() + i + 1;
          day.item[static_cast<size_t>(++day.count)] =
              PageItem{kNoTime, pass.EntryDate(index), index};
        }
      }
      DayNumber page;
      if (st.currentDate < a) {
        page = st.currentDate;
        BuildDayHeading(page, false);
        st.currentDate = AddDays(st.currentDate, 1);
      } else {
        page = a;
        BuildDayHeading(page, true);
        if (a == st.currentDate) st.currentDate = AddDays(st.currentDate, 1);
      }
      FillDaySlots(page);
      PrintDaySlots();
      if (ClosePage(pass) == PassResult::kEscape) return PassResult::kEscape;
    }
    return PassResult::kDone;
  }
};

}  // namespace

PassResult PrintDailyReport(ReportPass& pass) {
  DailyLayout layout{pass, {}, {}, {}};
  return layout.Run();
}

}  // namespace solmek
