// The week walk: yearly rules of week numbers (BYWEEKNO) walked by their days here, as
// libical's iterator crashes on some and never ends on others.
// Relies on libical for: the rule's parts as parsed (week start, BY arrays) and the day
// arithmetic of icaltimetype; never on its iterator.
#include <strings.h>
#include <unicode/ucal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "report/ics/ics_zones.h"
#include "report/ics/rule_walk_parts.h"

namespace solmek::rule_walk_internal {

namespace {

int DaysInYear(int year) { return icaltime_days_in_month(2, year) == 29 ? 366 : 365; }

// The weekday of a date, 0 for Sunday.
int WeekdayOf(int year, int month, int day) {
  return static_cast<int>(((DaysFromCivil(year, month, day) % 7) + 11) % 7);
}

// The day of the year (1 for 1 January, may be 0 or less) on which week 1 begins: the first
// week that begins on `weekStart` (0 for Sunday) and holds at least four days of the year.
int FirstWeekBegins(int year, int weekStart) {
  int into = (WeekdayOf(year, 1, 1) - weekStart + 7) % 7;
  return into <= 3 ? 1 - into : 8 - into;
}

}  // namespace

// Whether a day is one of the rule's days: every day part given matches. As libical has it
// for rules of seconds, minutes and hours, a value of BYMONTHDAY or BYYEARDAY counted from the
// end (negative) and a weekday with a number (BYDAY=-1MO) match no day; negative week numbers
// count from the end of the weeks of the year.
bool DayMatches(const icalrecurrencetype& rule, int year, int month, int day) {
  auto any = [](const short* parts, int size, auto&& match) {
    if (Unset(parts)) return true;
    for (int i = 0; i < size && parts[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
      if (match(parts[i])) return true;
    }
    return false;
  };
  int yearDays = DaysInYear(year);
  int yearDay = static_cast<int>(DaysFromCivil(year, month, day) - DaysFromCivil(year, 1, 1)) + 1;
  int weekday = WeekdayOf(year, month, day);
  if (!any(rule.by_month, ICAL_BY_MONTH_SIZE,
           [&](short v) { return icalrecurrencetype_month_month(v) == month; })) {
    return false;
  }
  if (!any(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE, [&](short v) { return v == day; })) {
    return false;
  }
  if (!any(rule.by_year_day, ICAL_BY_YEARDAY_SIZE, [&](short v) { return v == yearDay; })) {
    return false;
  }
  if (!any(rule.by_day, ICAL_BY_DAY_SIZE, [&](short v) {
        return icalrecurrencetype_day_position(v) == 0 &&
               static_cast<int>(icalrecurrencetype_day_day_of_week(v)) - 1 == weekday;
      })) {
    return false;
  }
  if (Unset(rule.by_week_no)) return true;
  int weekStart = rule.week_start == ICAL_NO_WEEKDAY ? 1 : static_cast<int>(rule.week_start) - 1;
  int weekYear = year;
  int first = FirstWeekBegins(year, weekStart);
  if (yearDay < first) {
    weekYear = year - 1;
    yearDay += DaysInYear(weekYear);
    first = FirstWeekBegins(weekYear, weekStart);
  } else if (yearDay >= FirstWeekBegins(year + 1, weekStart) + yearDays) {
    weekYear = year + 1;
    yearDay -= yearDays;
    first = FirstWeekBegins(weekYear, weekStart);
  }
  int weeks = (FirstWeekBegins(weekYear + 1, weekStart) + DaysInYear(weekYear) - first) / 7;
  int week = (yearDay - first) / 7 + 1;
  return any(rule.by_week_no, ICAL_BY_WEEKNO_SIZE,
             [&](short v) { return v > 0 ? v == week : weeks + 1 + v == week; });
}

namespace {

// Whether a part of a rule is not given or one of its values matches.
template <typename Match>
bool AnyPart(const short* parts, int size, Match&& match) {
  if (Unset(parts)) return true;
  for (int i = 0; i < size && parts[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
    if (match(parts[i])) return true;
  }
  return false;
}

}  // namespace

// Whether a rule is a yearly rule of week numbers that `WalkByWeeks` walks: its days are
// weekdays without numbers in the weeks it names, perhaps limited to months, at the times its
// hours, minutes and seconds give. libical 3.0 leaves out the days of week 1 that lie in the
// previous December and puts days of the next year's week 1 into the year, out of order.
bool WalkedByWeeks(const icalrecurrencetype& rule) {
  if (rule.freq != ICAL_YEARLY_RECURRENCE || Unset(rule.by_week_no)) return false;
  if (!Unset(rule.by_year_day) || !Unset(rule.by_month_day) || !Unset(rule.by_set_pos)) {
    return false;
  }
  if (rule.rscale != nullptr && rule.rscale[0] != '\0') return false;
  for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
    if (icalrecurrencetype_day_position(rule.by_day[i]) != 0) return false;
  }
  return true;
}

namespace {

// The values of a rule's part in ascending order without repeats; `alone` when it has none.
std::vector<int> Ascending(const short* parts, int size, int alone) {
  std::vector<int> values;
  for (int i = 0; i < size && parts[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
    values.push_back(parts[i]);
  }
  if (values.empty()) values.push_back(alone);
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

// The days of the weeks of `year` that a rule names, in order. Weeks begin on WKST (Monday
// when not given); week 1 is the first that holds at least four days of the year, so it may
// begin in the previous December, and the last week (52 or 53; -1) may end in the next
// January. A day counts when its weekday is one of BYDAY and its month one of BYMONTH (any
// when not given).
std::vector<icaltimetype> DaysOfWeeks(const icalrecurrencetype& rule, int year) {
  int weekStart = rule.week_start == ICAL_NO_WEEKDAY ? 1 : static_cast<int>(rule.week_start) - 1;
  int first = FirstWeekBegins(year, weekStart);
  int weeks = (FirstWeekBegins(year + 1, weekStart) + DaysInYear(year) - first) / 7;
  std::vector<int> numbers;
  for (int i = 0; i < ICAL_BY_WEEKNO_SIZE && rule.by_week_no[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
    int week = rule.by_week_no[i] > 0 ? rule.by_week_no[i] : weeks + 1 + rule.by_week_no[i];
    if (week >= 1 && week <= weeks) numbers.push_back(week);
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  std::vector<icaltimetype> days;
  for (int week : numbers) {
    for (int i = 0; i < 7; ++i) {
      icaltimetype day = icaltime_null_date();
      day.year = year;
      day.month = 1;
      day.day = 1;
      icaltime_adjust(&day, first - 1 + (week - 1) * 7 + i, 0, 0, 0);
      int weekday = WeekdayOf(day.year, day.month, day.day);
      if (!AnyPart(rule.by_day, ICAL_BY_DAY_SIZE, [&](short v) {
            return static_cast<int>(icalrecurrencetype_day_day_of_week(v)) - 1 == weekday;
          })) {
        continue;
      }
      if (!AnyPart(rule.by_month, ICAL_BY_MONTH_SIZE,
                   [&](short v) { return icalrecurrencetype_month_month(v) == day.month; })) {
        continue;
      }
      days.push_back(day);
    }
  }
  return days;
}

}  // namespace

// A yearly rule of week numbers (as `WalkedByWeeks` takes), walked by arithmetic: the periods
// are the calendar years of the start, INTERVAL apart, and each period's occurrences are the
// days of its weeks (`DaysOfWeeks`, also those in the neighbouring years) at every time of its
// BYHOUR, BYMINUTE and BYSECOND (the start's hour, minute and second where one is not
// given). Occurrences before the start are none; COUNT counts the others from the start, and a
// start that does not match the rule is not counted (the reader shows the start anyway), as
// libical has it. A rule without COUNT begins at the period before the range's year.
RuleOccurrences WalkByWeeks(const icalrecurrencetype& rule, const icaltimetype& start,
                            const RuleWalk& walk) {
  RuleOccurrences found;
  const int64_t interval = rule.interval > 0 ? rule.interval : 1;
  const bool counted = rule.count > 0;
  icaltimetype clockStart = start;
  clockStart.zone = nullptr;
  // UNTIL on the start's clock, as libical's iterator is given it.
  icaltimetype until = rule.until;
  if (!icaltime_is_null_time(until) && start.zone != nullptr && !start.is_date) {
    if (!until.is_date && until.zone != nullptr) {
      until = icaltime_convert_to_zone(until, const_cast<icaltimezone*>(start.zone));
    }
    until.zone = nullptr;
  }
  const std::vector<int> hours = Ascending(rule.by_hour, ICAL_BY_HOUR_SIZE, start.hour);
  const std::vector<int> minutes = Ascending(rule.by_minute, ICAL_BY_MINUTE_SIZE, start.minute);
  const std::vector<int> seconds = Ascending(rule.by_second, ICAL_BY_SECOND_SIZE, start.second);
  int64_t year = start.year;
  if (!counted && walk.from.year - 1 > year) {
    year += (walk.from.year - 1 - year) / interval * interval;
  }
  int left = rule.count;
  size_t steps = 0;
  // Takes one occurrence; false when the walk is over.
  auto take = [&](icaltimetype t) {
    if (icaltime_compare(t, clockStart) < 0) return true;
    if (!icaltime_is_null_time(until) && icaltime_compare(t, until) > 0) return false;
    t.zone = start.zone;
    if (walk.pastRange(t)) return false;
    if (!TakeOccurrence(found, walk, t, counted, steps)) return false;
    return !counted || --left > 0;
  };
  // A day whose times all lie after the start and before the range (and not past UNTIL) is
  // passed over at once, its times counted for COUNT and the step limit as one by one would.
  enum class Pass { kWalk, kPassed, kOver };
  const int64_t dayTimes = static_cast<int64_t>(hours.size() * minutes.size() * seconds.size());
  const int64_t fromSeconds = ClockSeconds(walk.from);
  auto passDay = [&](const icaltimetype& day) {
    icaltimetype first = day;
    first.hour = hours.front();
    first.minute = minutes.front();
    first.second = seconds.front();
    icaltimetype last = day;
    last.hour = hours.back();
    last.minute = minutes.back();
    last.second = seconds.back();
    if (ClockSeconds(last) >= fromSeconds || icaltime_compare(first, clockStart) < 0 ||
        (!icaltime_is_null_time(until) && icaltime_compare(last, until) > 0)) {
      return Pass::kWalk;
    }
    if (!counted) return Pass::kPassed;
    int64_t toCut =
        static_cast<int64_t>(kCountedWalkLimit - std::min(steps, kCountedWalkLimit)) + 1;
    if (toCut <= dayTimes && toCut <= left) {
      found.cut = true;
      return Pass::kOver;
    }
    if (left <= dayTimes) return Pass::kOver;
    steps += static_cast<size_t>(dayTimes);
    left -= static_cast<int>(dayTimes);
    return Pass::kPassed;
  };
  for (; year <= 9999; year += interval) {
    // Before the earliest day of the year's weeks (29 December), with days to spare for the
    // zones of the start and the machine: past the range, so is the rest.
    icaltimetype earliest = start;
    earliest.year = static_cast<int>(year);
    earliest.month = 1;
    earliest.day = 1;
    earliest.hour = earliest.minute = earliest.second = 0;
    icaltime_adjust(&earliest, -5, 0, 0, 0);
    if (walk.pastRange(earliest)) break;
    for (const icaltimetype& day : DaysOfWeeks(rule, static_cast<int>(year))) {
      icaltimetype t = clockStart;
      t.year = day.year;
      t.month = day.month;
      t.day = day.day;
      if (start.is_date) {
        if (!take(t)) return found;
        continue;
      }
      Pass pass = passDay(t);
      if (pass == Pass::kOver) return found;
      if (pass == Pass::kPassed) continue;
      for (int hour : hours) {
        for (int minute : minutes) {
          for (int second : seconds) {
            t.hour = hour;
            t.minute = minute;
            t.second = second;
            if (!take(t)) return found;
          }
        }
      }
    }
  }
  return found;
}

}  // namespace solmek::rule_walk_internal
