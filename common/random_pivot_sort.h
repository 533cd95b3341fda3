// The in-place quicksort on a random pivot that orders the appointment table and the task
// list: one routine, with the order, the way a range is split and the order of the parts as
// parameters.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "platform/pivot_random.h"

namespace solmek {

/// How a range is split around its pivot, the element at a place drawn at random in it.
enum class PivotScheme {
  /// The pivot is swapped to the range's first place. The right scan stops at an element not
  /// after it, the left scan at one not before it; the two are exchanged while the scans have
  /// not met. The pivot then goes to where the right scan stopped, between the two parts.
  kToFront,
  /// The pivot is copied aside. The left scan passes the elements before it, the right scan
  /// those after it; the two elements they stop at are exchanged and both scans step on,
  /// until they cross. The parts end where the scans crossed.
  kCopied,
};

/// Which part of a split range is sorted next; the other waits.
enum class PartOrder {
  kLeftFirst,     // the left part, then the right one
  kSmallerFirst,  // the smaller part (the left one of two equal); the larger waits
};

/// Waiting places the sort needs for `count` elements. Every waiting range holds two
/// elements or more and none overlaps another, so with the left part first at most half the
/// elements' worth of ranges wait. With the smaller part first, each range put to wait is at
/// most half of the one below it, so n places serve any count below 2^(n+1).
constexpr size_t PendingNeeded(size_t count, PartOrder order) {
  if (order == PartOrder::kLeftFirst) return count / 2;
  size_t places = 0;
  while ((size_t{2} << places) <= count) ++places;
  return places;
}

/// A range waiting to be sorted.
struct PivotSortRange {
  std::ptrdiff_t left;
  std::ptrdiff_t right;
};

/// The sort itself, its waiting ranges in `pending` (PendingNeeded places and one to spare).
template <PivotScheme kScheme, PartOrder kOrder, typename T, typename Before>
void RandomPivotSortIn(std::span<T> items, Before before, std::span<PivotSortRange> pending) {
  using Range = PivotSortRange;
  size_t waiting = 0;
  PivotRandom random;
  auto at = [&items](std::ptrdiff_t i) -> T& { return items[static_cast<size_t>(i)]; };
  Range current{0, static_cast<std::ptrdiff_t>(items.size()) - 1};
  for (;;) {
    if (current.left >= current.right) {
      if (waiting == 0) return;
      current = pending[--waiting];
      continue;
    }
    const std::ptrdiff_t left = current.left;
    const std::ptrdiff_t right = current.right;
    const std::ptrdiff_t drawn =
        left + static_cast<std::ptrdiff_t>(random.Below(static_cast<uint32_t>(right - left + 1)));
    Range low;
    Range high;
    if constexpr (kScheme == PivotScheme::kToFront) {
      using std::swap;
      swap(at(left), at(drawn));
      // The scans never reach the first place, so the pivot stays there until the end.
      const T& pivot = at(left);
      std::ptrdiff_t i = left;
      std::ptrdiff_t j = right + 1;
      do {
        do {
          --j;
        } while (j >= i && before(pivot, at(j)));
        do {
          ++i;
        } while (i <= j && before(at(i), pivot));
        if (i < j) swap(at(i), at(j));
      } while (i < j);
      swap(at(left), at(j));
      low = {left, j - 1};
      high = {j + 1, right};
    } else {
      using std::swap;
      const T pivot = at(drawn);
      std::ptrdiff_t i = left;
      std::ptrdiff_t j = right;
      // The pivot's key lies in the range, so both scans stop inside it.
      do {
        while (before(at(i), pivot)) ++i;
        while (before(pivot, at(j))) --j;
        if (i <= j) {
          swap(at(i), at(j));
          ++i;
          --j;
        }
      } while (i <= j);
      low = {left, j};
      high = {i, right};
    }
    Range next = low;
    Range later = high;
    if constexpr (kOrder == PartOrder::kSmallerFirst) {
      if (low.right - low.left > high.right - high.left) std::swap(next, later);
    }
    if (later.left < later.right) pending[waiting++] = later;
    current = next;
  }
}

/// Sorts `items` ascending by `before` (a strict weak order), exchanging whole elements. The
/// pivots come from a generator that starts from the same state on every call, so the same
/// input always leaves equal elements in the same order. Ranges wait in `kPending` places on
/// the stack; when `items` could need more, nothing is moved and false is returned.
template <PivotScheme kScheme, PartOrder kOrder, size_t kPending, typename T, typename Before>
bool RandomPivotSort(std::span<T> items, Before before) {
  if (PendingNeeded(items.size(), kOrder) > kPending) return false;
  std::array<PivotSortRange, kPending + 1> pending{};  // a place to spare
  RandomPivotSortIn<kScheme, kOrder>(items, before, std::span<PivotSortRange>(pending));
  return true;
}

/// The same sort for any count: the waiting ranges on the heap (std::bad_alloc when the
/// memory does not hold them). The order is that of RandomPivotSort.
template <PivotScheme kScheme, PartOrder kOrder, typename T, typename Before>
void RandomPivotSortOnHeap(std::span<T> items, Before before) {
  std::vector<PivotSortRange> pending(PendingNeeded(items.size(), kOrder) + 1);
  RandomPivotSortIn<kScheme, kOrder>(items, before, std::span<PivotSortRange>(pending));
}

}  // namespace solmek
