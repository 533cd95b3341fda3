/*
 * Pins the day number arithmetic to fixed dates and checks it against itself. Listed pairs are
 * tested in both directions, and a walk over the whole valid range shows that DateOf and
 * DayFromDate undo each other. The remaining cases cover rejected dates, weekdays, leap years and
 * the calendar step. The tests share no state, so their order does not matter.
 */
#include "platform/day_number.h"

#include <gtest/gtest.h>

namespace solmek {
namespace {

TEST(DayNumber, KnownDates) {
  struct Case {
    int d, m, y;
    int expected;
  } cases[] = {
      {1, 1, 1900, 0},      {2, 1, 1900, 1},       {1, 3, 1900, 59},  // 1900 is no leap year
      {1, 1, 1901, 365},    {31, 12, 2078, 65378}, {14, 5, 1995, 34831},
      {29, 2, 1996, 35122}, {1, 1, 2000, 36524},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayFromDate(c.d, c.m, c.y).value, c.expected) << c.d << "/" << c.m << "/" << c.y;
    CivilDate back = DateOf(DayNumber{static_cast<uint16_t>(c.expected)});
    EXPECT_EQ(back.day, c.d);
    EXPECT_EQ(back.month, c.m);
    EXPECT_EQ(back.year, c.y);
  }
}

TEST(DayNumber, InvalidDates) {
  EXPECT_FALSE(DayFromDate(29, 2, 1994).Valid());
  EXPECT_FALSE(DayFromDate(31, 4, 1994).Valid());
  EXPECT_FALSE(DayFromDate(1, 0, 1994).Valid());
  EXPECT_FALSE(DayFromDate(1, 13, 1994).Valid());
  EXPECT_FALSE(DayFromDate(0, 1, 1994).Valid());
  EXPECT_FALSE(DayFromDate(1, 1, 1899).Valid());
  EXPECT_FALSE(DayFromDate(1, 1, 2079).Valid());
  EXPECT_TRUE(DayFromDate(29, 2, 2000).Valid());
  // The invalid value 65535 lies above the last valid one, 65378, so plain comparison sorts it
  // last.
  EXPECT_GT(kInvalidDay, DayFromDate(31, 12, 2078));
}

TEST(DayNumber, RoundTripEveryDay) {
  for (int n = 0; n <= DayNumber::kLastValid; ++n) {
    CivilDate c = DateOf(DayNumber{static_cast<uint16_t>(n)});
    // ASSERT stops at the first day that differs, instead of reporting thousands of follow-on
    // failures.
    ASSERT_EQ(DayFromDate(c.day, c.month, c.year).value, n);
  }
}

TEST(DayNumber, WeekdayAndLeap) {
  EXPECT_EQ(Weekday(DayFromDate(14, 5, 1995)), 0);  // a Sunday
  EXPECT_EQ(Weekday(DayFromDate(1, 1, 1900)), 1);   // a Monday
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(4000));
  EXPECT_EQ(DaysInMonth(2, 1996), 29);
  // (3 - 5) % 7 is -2 in C++; adding 7 and taking the remainder again gives 5.
  EXPECT_EQ(WeekdayDistance(5, 3), 5);
  EXPECT_EQ(WeekdayDistance(3, 3), 0);
}

TEST(DayNumber, AddDateKeepsSurplusDays) {
  // One month from 31 January 1993 is 28 February plus 3 days: 3 March.
  EXPECT_EQ(AddDate(DayFromDate(31, 1, 1993), 0, 1, 0), DayFromDate(3, 3, 1993));
  // One year from 29 February 1992 is 28 February 1993 plus one day.
  EXPECT_EQ(AddDate(DayFromDate(29, 2, 1992), 0, 0, 1), DayFromDate(1, 3, 1993));
  EXPECT_EQ(AddDate(DayFromDate(15, 12, 1993), 0, 1, 0), DayFromDate(15, 1, 1994));
  EXPECT_EQ(AddDate(DayFromDate(15, 6, 1993), 7, 0, 0), DayFromDate(22, 6, 1993));
  // The step reaches January 2079, which DayFromDate rejects, and AddDays passes the invalid day
  // on.
  EXPECT_EQ(AddDate(DayFromDate(15, 12, 2078), 0, 1, 0), kInvalidDay);
  EXPECT_EQ(AddDate(kInvalidDay, 1, 0, 0), kInvalidDay);
  EXPECT_EQ(AddDays(DayFromDate(31, 12, 2078), 1), kInvalidDay);
}

}  // namespace
}  // namespace solmek
