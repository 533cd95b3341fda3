// Day numbers: days counted from 1 January 1900, the one date type of the whole system.
#pragma once

#include <compare>
#include <cstdint>

namespace solmek {

/// A date as a 16-bit count of days from 1 January 1900 (day 0), valid for 1900 to 2078.
/// 65535 marks an invalid date and compares after every valid one.
struct DayNumber {
  uint16_t value = 0xFFFF;

  constexpr bool Valid() const { return value <= kLastValid; }
  constexpr auto operator<=>(const DayNumber&) const = default;

  /// 31 December 2078, the last day a day number can hold.
  static constexpr uint16_t kLastValid = 65378;
};

inline constexpr DayNumber kInvalidDay{0xFFFF};

/// Day, month and year of a valid day number.
struct CivilDate {
  int day = 0;
  int month = 0;
  int year = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int month, int year);

/// The day number of (day, month, year); invalid outside 1900..2078 or when the day or month
/// is out of range.
DayNumber DayFromDate(int day, int month, int year);

/// Day, month and year of `n`; all zero for the invalid day number.
CivilDate DateOf(DayNumber n);

/// 0 = Sunday .. 6 = Saturday.
int Weekday(DayNumber n);

/// `n` moved by a signed number of days; invalid when the result leaves 1900..2078 or `n` is
/// invalid, so that a walk never wraps around.
DayNumber AddDays(DayNumber n, int days);

/// The calendar step of the repeat rules: months and years move the date with days above 28
/// carried over as surplus days, then `days` are added (see the definition in day_number.cpp).
DayNumber AddDate(DayNumber n, int days, int months, int years);

/// Forward distance from weekday b to weekday a, 0..6.
int WeekdayDistance(int from, int to);

}  // namespace solmek
