/*
 * Checks how stamps are packed and how the appointment table fills, sorts, closes and reports
 * skipped entries. The tests add entries through NewEntry, sort them with SortAppointments and
 * read them back through At, which counts from 1; where the end-of-data entry is added to a sorted
 * table, it comes after the sort. Entry texts repeat the stamp or the insertion number, so the
 * tests see whether whole entries moved and in what order equal stamps ended. The random
 * generators have fixed seeds, so each run tests the same tables.
 */
#include "report/table/appointment_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace solmek {
namespace {

TEST(Stamp, PacksAndOrders) {
  DayNumber d = DayFromDate(14, 5, 1995);
  // Hour 25, which tasks use, still fits the low 16 bits: 25 * 2048 + 59 * 32 + 29 = 53117, below
  // 65536.
  Stamp s = MakeStamp(d, 25, 59, 59);
  EXPECT_EQ(StampDay(s), d);
  EXPECT_EQ(StampHour(s), 25);
  EXPECT_EQ(StampMinute(s), 59);
  // Seconds are stored halved: 59 / 2 is 29, which reads back as 58.
  EXPECT_EQ(StampSecond(s), 58);
  // The day entry (0 seconds) before an appointment at 00:00 (56 seconds).
  EXPECT_LT(MakeStamp(d, 0, 0, 0), MakeStamp(d, 0, 0, 56));
  // Every valid date orders, also across 2043 and 2078.
  EXPECT_LT(MakeStamp(DayFromDate(31, 12, 2043), 23, 59, 58),
            MakeStamp(DayFromDate(1, 1, 2044), 0, 0, 0));
  // The day number fills the high bits, so even hour 25 sorts before midnight of the next day.
  EXPECT_LT(MakeStamp(DayFromDate(1, 1, 1900), 25, 0, 59),
            MakeStamp(DayFromDate(2, 1, 1900), 0, 0, 0));
}

TEST(AppointmentTable, LimitAndSkipped) {
  AppointmentTable t;
  for (int i = 0; i < AppointmentLimit; ++i) ASSERT_NE(t.NewEntry(), nullptr);
  // A full table refuses the entry and its count stays as it was.
  EXPECT_EQ(t.NewEntry(), nullptr);
  EXPECT_EQ(t.Count(), 845);
  // The closing entry does not go through NewEntry, so it fits into a full table as number 846.
  // Its date is one day on, here across the end of the year.
  AddEndOfDataEntry(t, DayFromDate(31, 12, 1995));
  EXPECT_EQ(t.Count(), 846);
  EXPECT_EQ(StampDay(t.At(846).stamp), DayFromDate(1, 1, 1996));
}

TEST(AppointmentTable, EmptyTableGetsTheEndOfDataEntryAlone) {
  AppointmentTable t;
  // Sorting no entries has to be harmless, since a run may select nothing.
  SortAppointments(t);
  AddEndOfDataEntry(t, DayFromDate(14, 5, 1995));
  // Has to stop the test on failure, because At(1) needs an entry to exist.
  ASSERT_EQ(t.Count(), 1);
  const Appointment& e = t.At(1);
  EXPECT_EQ(e.kind, KindDay);
  EXPECT_EQ(e.text, "       ***** End of Selected Appointment Data *****        ");
  EXPECT_EQ(e.text.size(), 59u);
  EXPECT_EQ(e.stamp, MakeStamp(DayFromDate(15, 5, 1995), 0, 0, 0));
  EXPECT_EQ(e.notes, nullptr);
}

TEST(AppointmentTable, SkippedWarningIsRightAligned) {
  AppointmentTable t;
  EXPECT_FALSE(SkippedWarning(t).has_value());
  t.skipped = 7;
  EXPECT_EQ(*SkippedWarning(t),
            "  *** Warning: Appointment Limit Exceeded.   7 Appointment Records Skipped!");
  // The number is padded to three places, so 7 gets two blanks in front, while 1234 is wider and
  // stays whole.
  t.skipped = 1234;
  EXPECT_EQ(*SkippedWarning(t),
            "  *** Warning: Appointment Limit Exceeded. 1234 Appointment Records Skipped!");
}

TEST(AppointmentTable, SortMatchesAPlainSortOnRandomTables) {
  std::mt19937 gen(42);
  for (int round = 0; round < 300; ++round) {
    AppointmentTable t;
    // Round 0 sorts an empty table, round 1 a full one, and the others 0 to 199 entries.
    int n = round == 0 ? 0 : round == 1 ? AppointmentLimit : static_cast<int>(gen() % 200);
    uint32_t keys = 1 + gen() % 40;  // few distinct keys: many equal stamps
    std::vector<uint32_t> expected;
    for (int i = 0; i < n; ++i) {
      Appointment* e = t.NewEntry();
      // Every third round draws from all 32 bits, which also tests that stamps compare unsigned;
      // the others stay below `keys` and repeat often.
      e->stamp = Stamp{static_cast<uint32_t>((round % 3 == 0) ? gen() : gen() % keys)};
      e->text = std::to_string(e->stamp.value);
      expected.push_back(e->stamp.value);
    }
    SortAppointments(t);
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(t.Count(), n);
    for (int i = 1; i <= n; ++i) {
      ASSERT_EQ(t.At(i).stamp.value, expected[static_cast<size_t>(i - 1)]);
      ASSERT_EQ(t.At(i).text,
                std::to_string(expected[static_cast<size_t>(i - 1)]));  // whole entries move
    }
    AddEndOfDataEntry(t, DayFromDate(1, 1, 2000));
    EXPECT_EQ(t.Count(), n + 1);
  }
}

TEST(AppointmentTable, SortIsTheSameOnEveryRun) {
  auto build = [] {
    AppointmentTable t;
    for (int i = 0; i < 100; ++i) {
      Appointment* e = t.NewEntry();
      // Five stamps for 100 entries leave 20 entries on each, so most of the order depends on how
      // the sort treats equals.
      e->stamp = Stamp{static_cast<uint32_t>(i % 5)};
      e->text = std::to_string(i);
    }
    SortAppointments(t);
    std::vector<std::string> order;
    for (int i = 1; i <= t.Count(); ++i) order.push_back(t.At(i).text);
    return order;
  };
  // Holds only while the sort's generator starts from the same state at each call.
  EXPECT_EQ(build(), build());
}

// The order the sort leaves entries of equal stamps in shows on the pages (two appointments
// at the same minute, a day's tasks from the 29th on): it is pinned here, for a small table
// by the entries' numbers and for larger random ones by a digest of the order.
std::vector<int> SortedNumbers(const std::vector<uint32_t>& stamps) {
  AppointmentTable t;
  for (size_t i = 0; i < stamps.size(); ++i) {
    Appointment* e = t.NewEntry();
    e->stamp = Stamp{stamps[i]};
    // The text keeps the place of insertion, counted from 0, which the sort carries along with the
    // entry.
    e->text = std::to_string(i);
  }
  SortAppointments(t);
  std::vector<int> order;
  for (int i = 1; i <= t.Count(); ++i) order.push_back(std::stoi(t.At(i).text));
  return order;
}

uint64_t OrderDigest(const std::vector<int>& order) {
  // The multiplication after each number makes its position count, so the same numbers in another
  // order give another digest, barring a collision. Overflow simply wraps, as the type is
  // unsigned.
  uint64_t h = 1469598103934665603u;
  for (int n : order) h = (h ^ static_cast<uint64_t>(n)) * 1099511628211u;
  return h;
}

TEST(AppointmentTable, SortLeavesEqualStampsInTheirKnownOrder) {
  struct Case {
    std::vector<uint32_t> stamps;
    std::vector<int> order;
  };
  // The sort is not stable: of two equal stamps the later entry comes first. In the third case the
  // odd numbers hold stamp 1 and so fill the first five places.
  const Case cases[] = {
      {{5, 5}, {1, 0}},
      {{7, 7, 7, 7, 7, 7, 7, 7}, {6, 5, 4, 7, 0, 1, 3, 2}},
      {{2, 1, 2, 1, 2, 1, 2, 1, 2, 1}, {3, 5, 7, 1, 9, 8, 0, 2, 6, 4}},
      {{3, 1, 2, 3, 1, 2, 3, 1, 2, 0, 0, 3}, {10, 9, 7, 4, 1, 2, 8, 5, 11, 0, 3, 6}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SortedNumbers(c.stamps), c.order) << ::testing::PrintToString(c.stamps);
  }
  std::mt19937 gen(7);
  std::vector<uint64_t> digests;
  for (int round = 0; round < 6; ++round) {
    int n = round == 0 ? AppointmentLimit : static_cast<int>(gen() % 300);
    std::vector<uint32_t> stamps;
    // The modulus grows from 1 to 16: round 0 is a full table of equal stamps, round 5 spreads
    // them over 0 to 15.
    for (int i = 0; i < n; ++i) stamps.push_back(gen() % (1 + round * 3));
    digests.push_back(OrderDigest(SortedNumbers(stamps)));
  }
  // A change to the pivot choice, the generator or the order of the parts can alter these digests
  // even when the stamps still come out ascending.
  EXPECT_EQ(digests, (std::vector<uint64_t>{5101645358953477583u, 18396886668267193057u,
                                            2625448439313705432u, 4798536859354966732u,
                                            587509831444104640u, 8597617661849150150u}));
}

}  // namespace
}  // namespace solmek
