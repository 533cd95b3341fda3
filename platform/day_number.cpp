// Day number arithmetic: the Gregorian calendar from 1900 to 2078.
#include "platform/day_number.h"

namespace solmek {
namespace {

// Days before the first of each month in a common year.
constexpr int kDaysBefore[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Days from 1 January 1900 to 1 January of `year` (year >= 1900).
int DaysBeforeYear(int year) {
  int y = year - 1;
  auto leaps = [](int upTo) { return upTo / 4 - upTo / 100 + upTo / 400 - upTo / 4000; };
  return (year - 1900) * 365 + leaps(y) - leaps(1899);
}

}  // namespace

bool IsLeapYear(int year) {
  if (year % 4 != 0) return false;
  if (year % 4000 == 0) return false;
  if (year % 100 == 0) return year % 400 == 0;
  return true;
}

int DaysInMonth(int month, int year) {
  static constexpr int kLengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && IsLeapYear(year)) return 29;
  return kLengths[month];
}

DayNumber DayFromDate(int day, int month, int year) {
  if (year < 1900 || year > 2078 || month < 1 || month > 12) return kInvalidDay;
  if (day < 1 || day > DaysInMonth(month, year)) return kInvalidDay;
  int n = DaysBeforeYear(year) + kDaysBefore[month] + day - 1;
  if (month > 2 && IsLeapYear(year)) ++n;
  return DayNumber{static_cast<uint16_t>(n)};
}

CivilDate DateOf(DayNumber n) {
  if (!n.Valid()) return {};
  int days = n.value;
  int year = 1900 + days / 366;
  while (DaysBeforeYear(year + 1) <= days) ++year;
  days -= DaysBeforeYear(year);
  int month = 1;
  while (month < 12 && days >= DaysInMonth(month, year)) {
    days -= DaysInMonth(month, year);
    ++month;
  }
  return {days + 1, month, year};
}

int Weekday(DayNumber n) { return (n.value + 1) % 7; }

DayNumber AddDays(DayNumber n, int days) {
  if (!n.Valid()) return kInvalidDay;
  int r = n.value + days;
  if (r < 0 || r > DayNumber::kLastValid) return kInvalidDay;
  return DayNumber{static_cast<uint16_t>(r)};
}

// Split the date; a day above 28 keeps its surplus over 28 as extra days, so that a month step
// from the 31st lands on the 28th plus 3 days. Months and years are then added (months carried
// into years), and the result is the new date plus `days` plus the surplus.
DayNumber AddDate(DayNumber n, int days, int months, int years) {
  if (!n.Valid()) return kInvalidDay;
  CivilDate c = DateOf(n);
  int extra = 0;
  if (c.day > 28) {
    extra = c.day - 28;
    c.day = 28;
  }
  c.year += years + months / 12;
  c.month += months % 12;
  if (c.month <= 0) {
    c.month += 12;
    c.year -= 1;
  } else if (c.month > 12) {
    c.month -= 12;
    c.year += 1;
  }
  return AddDays(DayFromDate(c.day, c.month, c.year), days + extra);
}

int WeekdayDistance(int from, int to) { return ((to - from) % 7 + 7) % 7; }

}  // namespace solmek
