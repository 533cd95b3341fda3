// The items of one page: what its notes-and-tasks box may list, and the daily slots' records.
#pragma once

#include <array>
#include <cstddef>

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

}  // namespace solmek
