/*
 * Checks date and time pictures against exact strings, covering literal blanks, leading zeros and
 * both hour styles. The times are built by MakeTime before FormatTime renders them, so a failing
 * row can come from either one.
 */
#include "platform/picture.h"

#include <gtest/gtest.h>

namespace solmek {
namespace {

TEST(Picture, Dates) {
  // The day comes before the month in the arguments, the reverse of the picture.
  DayNumber may14 = DayFromDate(14, 5, 1995);
  EXPECT_EQ(FormatDate(may14, "mm/dd/yy"), "05/14/95");
  EXPECT_EQ(FormatDate(may14, "mm/dd/yy "), "05/14/95 ");
  EXPECT_EQ(FormatDate(may14, " mm/dd"), " 05/14");
  EXPECT_EQ(FormatDate(may14, "mm/dd "), "05/14 ");
  EXPECT_EQ(FormatDate(DayFromDate(7, 5, 2005), "mm/dd/yy"), "05/07/05");
}

TEST(Picture, Times) {
  struct Case {
    int h, m;
    const char* picture;
    const char* expected;
  } cases[] = {
      {8, 30, "hh:mmt ", "08:30a "}, {13, 5, "hh:mmt ", "01:05p "}, {0, 15, "hh:mmt ", "12:15a "},
      {12, 0, "hh:mmt ", "12:00p "}, {13, 5, "hh:mm  ", "13:05  "}, {0, 0, "hh:mm  ", "00:00  "},
      {8, 30, "hh:mmte", "08:30am"}, {0, 5, "hh:mmte", "12:05am"},  {12, 30, "hh:mmte", "12:30pm"},
      {21, 0, "hh:mmt", "09:00p"},   {9, 0, "hh:mm ", "09:00 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatTime(MakeTime(c.h, c.m, 0), c.picture), c.expected) << c.h << ":" << c.m;
  }
  // Hour 25 wraps to 1, giving 3600 seconds.
  EXPECT_EQ(MakeTime(25, 0, 0), 3600);
  EXPECT_EQ(MakeTime(23, 59, 59), 86399);
}

}  // namespace
}  // namespace solmek
