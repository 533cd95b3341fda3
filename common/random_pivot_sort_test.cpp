/*
 * Runs RandomPivotSort with two pivot schemes and two part orders against std::stable_sort on
 * generated inputs, and checks PendingNeeded against a table of counts. The number in the template
 * arguments is how many pending places a call gets; when the count needs more, the call returns
 * false and must leave the elements alone. RandomPivotSortOnHeap takes no such number and is held
 * to the exact order of the fixed-place call. KeyBefore ignores `place`, so the tests can follow
 * single elements among equal keys.
 */
#include "common/random_pivot_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace solmek {
namespace {

// A key and the element's first place, which tells equal keys apart.
struct Element {
  int key;
  int place;
};

bool KeyBefore(const Element& a, const Element& b) { return a.key < b.key; }

template <PivotScheme kScheme, PartOrder kOrder>
void ExpectSortsLikeAPlainSort() {
  // The seed is fixed and the C++ standard sets mt19937's numbers, so the four instantiations sort
  // the same 500 inputs and a failing round can be repeated.
  std::mt19937 gen(3);
  for (int round = 0; round < 500; ++round) {
    const int count = static_cast<int>(gen() % 300);
    // Even rounds draw from at most 5 keys, which forces ties; odd rounds from up to 100000. The 1
    // keeps `gen() % keys` from dividing by zero.
    const int keys = 1 + static_cast<int>(gen() % (round % 2 == 0 ? 5 : 100000));
    std::vector<Element> items;
    for (int i = 0; i < count; ++i) items.push_back({static_cast<int>(gen() % keys), i});
    std::vector<Element> sorted = items;
    // At most 299 elements need 149 places left first, so 200 are enough.
    ASSERT_TRUE((RandomPivotSort<kScheme, kOrder, 200>(std::span(sorted), KeyBefore)));
    std::vector<Element> plain = items;
    std::stable_sort(plain.begin(), plain.end(), KeyBefore);
    std::vector<int> places;
    for (size_t i = 0; i < sorted.size(); ++i) {
      // Only keys are compared, since the sort under test need not keep equal keys in their first
      // order.
      ASSERT_EQ(sorted[i].key, plain[i].key) << "round " << round << " at " << i;
      places.push_back(sorted[i].place);
    }
    // Every element once: whole elements are exchanged.
    std::sort(places.begin(), places.end());
    for (int i = 0; i < count; ++i) ASSERT_EQ(places[static_cast<size_t>(i)], i);
  }
}

TEST(RandomPivotSort, EverySchemeAndOrderSorts) {
  ExpectSortsLikeAPlainSort<PivotScheme::kToFront, PartOrder::kLeftFirst>();
  ExpectSortsLikeAPlainSort<PivotScheme::kToFront, PartOrder::kSmallerFirst>();
  ExpectSortsLikeAPlainSort<PivotScheme::kCopied, PartOrder::kLeftFirst>();
  ExpectSortsLikeAPlainSort<PivotScheme::kCopied, PartOrder::kSmallerFirst>();
}

TEST(RandomPivotSort, PendingPlaces) {
  struct Case {
    size_t count;
    size_t leftFirst;
    size_t smallerFirst;
  };
  // The rows follow count / 2 for left first and, from 1 up, the whole part of log2(count) for
  // smaller first: 150 gives 75 and 7.
  const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 1},    {3, 1, 1},    {4, 2, 2},
                        {7, 3, 2}, {8, 4, 3}, {150, 75, 7}, {846, 423, 9}};
  for (const Case& c : cases) {
    EXPECT_EQ(PendingNeeded(c.count, PartOrder::kLeftFirst), c.leftFirst) << c.count;
    EXPECT_EQ(PendingNeeded(c.count, PartOrder::kSmallerFirst), c.smallerFirst) << c.count;
  }
}

TEST(RandomPivotSort, TooFewPlacesLeaveTheElementsAlone) {
  std::vector<Element> items;
  for (int i = 0; i < 10; ++i) items.push_back({10 - i, i});
  std::vector<Element> copy = items;
  EXPECT_FALSE((RandomPivotSort<PivotScheme::kToFront, PartOrder::kLeftFirst, 4>(std::span(copy),
                                                                                 KeyBefore)));
  for (size_t i = 0; i < copy.size(); ++i) EXPECT_EQ(copy[i].place, items[i].place);
  // The refused call left `copy` in falling order, so it serves again; smaller first gets by with
  // 3 places.
  EXPECT_TRUE((RandomPivotSort<PivotScheme::kCopied, PartOrder::kSmallerFirst, 3>(std::span(copy),
                                                                                  KeyBefore)));
  EXPECT_EQ(copy.front().key, 1);
}

// Any count on the heap: the same order as the stack's places give, equal keys included,
// and a sorted result at 100,000 elements of few keys.
TEST(RandomPivotSort, OnTheHeapSortsAsOnTheStack) {
  std::mt19937 gen(7);
  // 846 elements need 423 places, just what the stack call has.
  for (int count : {0, 1, 2, 845, 846}) {
    std::vector<Element> items;
    for (int i = 0; i < count; ++i) items.push_back({static_cast<int>(gen() % 50), i});
    std::vector<Element> stack = items;
    ASSERT_TRUE((RandomPivotSort<PivotScheme::kToFront, PartOrder::kLeftFirst, 423>(
        std::span(stack), KeyBefore)));
    std::vector<Element> heap = items;
    RandomPivotSortOnHeap<PivotScheme::kToFront, PartOrder::kLeftFirst>(std::span(heap), KeyBefore);
    for (size_t i = 0; i < items.size(); ++i) {
      ASSERT_EQ(heap[i].place, stack[i].place) << count << " at " << i;
    }
  }
  std::vector<Element> big;
  for (int i = 0; i < 100000; ++i) big.push_back({static_cast<int>(gen() % 300), i});
  EXPECT_FALSE((RandomPivotSort<PivotScheme::kToFront, PartOrder::kLeftFirst, 423>(std::span(big),
                                                                                   KeyBefore)));
  RandomPivotSortOnHeap<PivotScheme::kToFront, PartOrder::kLeftFirst>(std::span(big), KeyBefore);
  EXPECT_TRUE(std::is_sorted(big.begin(), big.end(), KeyBefore));
}

}  // namespace
}  // namespace solmek
