// The counters of one report pass and the list of one page's items.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/day_number.h"
#include "platform/picture.h"

namespace solmek {

/// One item of a page: something the notes-and-tasks box may list, or one line of a daily
/// page's slots.
struct PageItem {
  TimeOfDay time = kNoTime;  // none: the item has no time to show
  DayNumber date{};
  int entryIndex = 0;  // 1-based into the appointment table; 0 = none (an empty slot)
};

/// The items a page hands to its notes-and-tasks box: item 0 is the banner slot (used when
/// its entryIndex is not 0), items 1..Count() follow in the order added. The list holds 50
/// items; what comes after is not kept, only counted, and the box then says that items were
/// left out.
class PageItemList {
 public:
  static constexpr int kCapacity = 50;

  void Clear() {
    items_[0] = PageItem{};
    count_ = 0;
    dropped_ = 0;
    droppedShown_ = false;
  }
  /// Appends an item. `wouldShow` says whether the box would write a line for it; it only
  /// matters when the list is full and the item is dropped.
  void Add(const PageItem& item, bool wouldShow) {
    if (count_ < kCapacity) {
      items_[static_cast<size_t>(++count_)] = item;
      return;
    }
    ++dropped_;
    droppedShown_ = droppedShown_ || wouldShow;
  }
  void SetBanner(const PageItem& item) { items_[0] = item; }

  int Count() const { return count_; }
  const PageItem& operator[](int i) const { return items_[static_cast<size_t>(i)]; }
  /// Items that did not fit, and whether any of them would have written a line.
  int Dropped() const { return dropped_; }
  bool DroppedWouldShow() const { return droppedShown_; }

 private:
  std::array<PageItem, kCapacity + 1> items_{};
  int count_ = 0;
  int dropped_ = 0;
  bool droppedShown_ = false;
};

/// The counters of one pass, shared by the layouts and the notes-and-tasks box.
struct PageState {
  DayNumber currentDate{};
  int entryPosition = 1;
  int lineCounter = 0;
  int linesPerPage = 0;
  std::string timePicture;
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

}  // namespace solmek
