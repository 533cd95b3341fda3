/*
 * Checks how appointment stamps pack and compare, and how a table fills, sorts and is closed.
 * Entries come from NewEntry, which the tests fill through the returned pointer, and are read back
 * by 1-based position. The order of calls is fill, sort, then append the end-of-data entry, which
 * has to stay last.
 */
#include "report/calendar/appointment_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace solmek {
namespace {

TEST(Stamp, PacksAndOrders) {
  DayNumber d = DayFromDate(14, 5, 1995);
  Stamp s = MakeStamp(d, 25, 59, 59);
  EXPECT_EQ(StampDay(s), d);
  EXPECT_EQ(StampHour(s), 25);
  EXPECT_EQ(StampMinute(s), 59);
  // Seconds are kept in steps of two, so an odd 59 reads back as 58.
  EXPECT_EQ(StampSecond(s), 58);
  // The day entry (0 seconds) before an appointment at 00:00 (56 seconds).
  EXPECT_LT(MakeStamp(d, 0, 0, 0), MakeStamp(d, 0, 0, 56));
  // Every valid date orders, also across 2043 and 2078.
  EXPECT_LT(MakeStamp(DayFromDate(31, 12, 2043), 23, 59, 58), MakeStamp(DayFromDate(1, 1, 2044), 0, 0, 0));
  // Hour 25 stays an hour of its own day and does not carry over, so the day decides the order
  // first.
  EXPECT_LT(MakeStamp(DayFromDate(1, 1, 1900), 25, 0, 59), MakeStamp(DayFromDate(2, 1, 1900), 0, 0, 0));
}

TEST(AppointmentTable, LimitAndSkipped) {
  AppointmentTable t;
  for (int i = 0; i < AppointmentLimit; ++i) ASSERT_NE(t.NewEntry(), nullptr);
  EXPECT_EQ(t.NewEntry(), nullptr);
  EXPECT_EQ(t.Count(), 845);
  // The closing entry still fits when NewEntry already refuses, and it is dated the day after the
  // given end date, here across the year's end.
  AddEndOfDataEntry(t, DayFromDate(31, 12, 1995));
  EXPECT_EQ(t.Count(), 846);
  EXPECT_EQ(StampDay(t.At(846).stamp), DayFromDate(1, 1, 1996));
}

TEST(AppointmentTable, EmptyTableGetsTheEndOfDataEntryAlone) {
  AppointmentTable t;
  SortAppointments(t);
  AddEndOfDataEntry(t, DayFromDate(14, 5, 1995));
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
  // The count is padded to three columns, so 7 gets two extra blanks, while 1234 widens the line
  // instead of being cut.
  t.skipped = 1234;
  EXPECT_EQ(*SkippedWarning(t),
            "  *** Warning: Appointment Limit Exceeded. 1234 Appointment Records Skipped!");
}

TEST(AppointmentTable, SortMatchesAPlainSortOnRandomTables) {
  std::mt19937 gen(42);
  for (int round = 0; round < 300; ++round) {
    AppointmentTable t;
    // Round 0 covers the empty table and round 1 the full one; the others hold up to 199 entries.
    int n = round == 0 ? 0 : round == 1 ? AppointmentLimit : static_cast<int>(gen() % 200);
    uint32_t keys = 1 + gen() % 40;  // few distinct keys: many equal stamps
    std::vector<uint32_t> expected;
    for (int i = 0; i < n; ++i) {
      Appointment* e = t.NewEntry();
      // Every third round draws from the full 32-bit range, so stamps with the top bit set must
      // sort as unsigned; the others draw from at most 40 keys.
      e->stamp = Stamp{static_cast<uint32_t>((round % 3 == 0) ? gen() : gen() % keys)};
      e->text = std::to_string(e->stamp.value);
      expected.push_back(e->stamp.value);
    }
    SortAppointments(t);
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(t.Count(), n);
    for (int i = 1; i <= n; ++i) {
      ASSERT_EQ(t.At(i).stamp.value, expected[static_cast<size_t>(i - 1)]);
      ASSERT_EQ(t.At(i).text, std::to_string(expected[static_cast<size_t>(i - 1)]));  // whole entries move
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
      e->stamp = Stamp{static_cast<uint32_t>(i % 5)};
      e->text = std::to_string(i);
    }
    SortAppointments(t);
    std::vector<std::string> order;
    for (int i = 1; i <= t.Count(); ++i) order.push_back(t.At(i).text);
    return order;
  };
  // Each stamp is shared by 20 entries, and the texts tell them apart. Only a repeatable order of
  // equal stamps is required, not the order of insertion.
  EXPECT_EQ(build(), build());
}

}  // namespace
}  // namespace solmek
