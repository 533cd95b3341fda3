// Walks of repeat rules that begin at the report's range and end with it.
#include "report/ics/rule_walk.h"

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

namespace solmek {
namespace {

using IteratorPtr = std::unique_ptr<icalrecur_iterator, decltype(&icalrecur_iterator_free)>;

// Days from 1 January 1970 of a civil date (proleptic Gregorian), for any year.
int64_t DaysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yoe = year - era * 400;
  int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// A clock reading as seconds, the fields taken as they stand (no zone).
int64_t ClockSeconds(const icaltimetype& t) {
  return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

bool Unset(const short* parts) { return parts[0] == ICAL_RECURRENCE_ARRAY_MAX; }

// Whether every period of the rule holds exactly one occurrence, at the start's place in it:
// no BY parts, and for months and years a day that every month (or year) has.
bool OnePerPeriod(const icalrecurrencetype& rule, const icaltimetype& start) {
  if (!Unset(rule.by_second) || !Unset(rule.by_minute) || !Unset(rule.by_hour) ||
      !Unset(rule.by_day) || !Unset(rule.by_month_day) || !Unset(rule.by_year_day) ||
      !Unset(rule.by_week_no) || !Unset(rule.by_month) || !Unset(rule.by_set_pos)) {
    return false;
  }
  switch (rule.freq) {
    case ICAL_SECONDLY_RECURRENCE:
    case ICAL_MINUTELY_RECURRENCE:
    case ICAL_HOURLY_RECURRENCE:
      return !start.is_date;
    case ICAL_DAILY_RECURRENCE:
    case ICAL_WEEKLY_RECURRENCE:
      return true;
    case ICAL_MONTHLY_RECURRENCE:
      return start.day <= 28;
    case ICAL_YEARLY_RECURRENCE:
      return !(start.month == 2 && start.day == 29);
    default:
      return false;
  }
}

// Moves a counted rule of one occurrence per period to its last occurrence at or before
// `from`, by whole periods: the start moves forward and the count goes down by the
// occurrences passed. False when the rule ends before it gets there.
bool JumpCounted(icalrecurrencetype& rule, icaltimetype& start, const icaltimetype& from) {
  int64_t interval = rule.interval > 0 ? rule.interval : 1;
  int64_t periods = 0;
  if (rule.freq == ICAL_MONTHLY_RECURRENCE || rule.freq == ICAL_YEARLY_RECURRENCE) {
    int64_t months = (int64_t{from.year} - start.year) * 12 + (from.month - start.month);
    icaltimetype sameMonth = start;
    sameMonth.year = from.year;
    sameMonth.month = from.month;
    if (ClockSeconds(sameMonth) > ClockSeconds(from)) --months;
    if (rule.freq == ICAL_YEARLY_RECURRENCE) months = months >= 0 ? months / 12 : -1;
    periods = months < 0 ? 0 : months / interval;
    int64_t step = periods * interval * (rule.freq == ICAL_YEARLY_RECURRENCE ? 12 : 1);
    int64_t month = start.month - 1 + step;
    start.year = static_cast<int>(start.year + month / 12);
    start.month = static_cast<int>(month % 12 + 1);
  } else {
    int64_t unit = 1;
    if (rule.freq == ICAL_MINUTELY_RECURRENCE) unit = 60;
    if (rule.freq == ICAL_HOURLY_RECURRENCE) unit = 3600;
    if (rule.freq == ICAL_DAILY_RECURRENCE) unit = 86400;
    if (rule.freq == ICAL_WEEKLY_RECURRENCE) unit = 7 * 86400;
    int64_t gap = ClockSeconds(from) - ClockSeconds(start);
    periods = gap <= 0 ? 0 : gap / (unit * interval);
    int64_t seconds = periods * unit * interval;
    icaltime_adjust(&start, static_cast<int>(seconds / 86400), 0, 0,
                    static_cast<int>(seconds % 86400));
  }
  if (periods >= rule.count) return false;
  rule.count -= static_cast<int>(periods);
  return true;
}

bool SubDaily(const icalrecurrencetype& rule) {
  return rule.freq == ICAL_SECONDLY_RECURRENCE || rule.freq == ICAL_MINUTELY_RECURRENCE ||
         rule.freq == ICAL_HOURLY_RECURRENCE;
}

// Whether a rule limits its days (BYMONTH, BYWEEKNO, BYYEARDAY, BYMONTHDAY, BYDAY): for a
// rule of seconds, minutes or hours libical then steps through every unit of the days that do
// not match, hundreds of thousands of steps inside one call.
bool LimitsDays(const icalrecurrencetype& rule) {
  return !Unset(rule.by_month) || !Unset(rule.by_week_no) || !Unset(rule.by_year_day) ||
         !Unset(rule.by_month_day) || !Unset(rule.by_day);
}

// Whether the rule's parts go with its frequency: an ordinal BYDAY only in months and years,
// BYWEEKNO only in years, BYYEARDAY not in days, weeks or months, BYMONTHDAY not in weeks.
// libical's iterator can only start late on such rules; others are walked from their start.
bool PartsFitFrequency(const icalrecurrencetype& rule) {
  bool monthsOrYears = rule.freq == ICAL_MONTHLY_RECURRENCE || rule.freq == ICAL_YEARLY_RECURRENCE;
  for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
    if (icalrecurrencetype_day_position(rule.by_day[i]) != 0 && !monthsOrYears) return false;
  }
  if (!Unset(rule.by_week_no) && rule.freq != ICAL_YEARLY_RECURRENCE) return false;
  if (!Unset(rule.by_year_day) &&
      (rule.freq == ICAL_DAILY_RECURRENCE || rule.freq == ICAL_WEEKLY_RECURRENCE ||
       rule.freq == ICAL_MONTHLY_RECURRENCE)) {
    return false;
  }
  return Unset(rule.by_month_day) || rule.freq != ICAL_WEEKLY_RECURRENCE;
}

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

// Whether a part of a rule is not given or one of its values matches.
template <typename Match>
bool AnyPart(const short* parts, int size, Match&& match) {
  if (Unset(parts)) return true;
  for (int i = 0; i < size && parts[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
    if (match(parts[i])) return true;
  }
  return false;
}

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
    if (walk.reaches(t)) {
      found.starts.push_back(t);
      if (found.starts.size() >= walk.keep) return false;
    } else if (counted && ++steps > kCountedWalkLimit) {
      found.cut = true;
      return false;
    }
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

// The length of one period of a rule of fixed periods (seconds to weeks), in seconds.
int64_t PeriodSeconds(const icalrecurrencetype& rule) {
  switch (rule.freq) {
    case ICAL_SECONDLY_RECURRENCE:
      return 1;
    case ICAL_MINUTELY_RECURRENCE:
      return 60;
    case ICAL_HOURLY_RECURRENCE:
      return 3600;
    case ICAL_DAILY_RECURRENCE:
      return 86400;
    default:
      return 7 * 86400;
  }
}

// The start moved forward by whole periods of the rule (its INTERVAL counted in) to the last
// such time before `target`, where the start's day exists (the 31st, 29 February). Its
// clock, weekday in the week, day in the month and month in the year stay as they were, so
// libical derives the same missing parts from it and keeps the periods where they were.
icaltimetype ShiftStart(const icalrecurrencetype& rule, const icaltimetype& start,
                        const icaltimetype& target) {
  if (ClockSeconds(start) >= ClockSeconds(target)) return start;
  int64_t interval = rule.interval > 0 ? rule.interval : 1;
  if (rule.freq == ICAL_MONTHLY_RECURRENCE || rule.freq == ICAL_YEARLY_RECURRENCE) {
    int64_t unit = rule.freq == ICAL_YEARLY_RECURRENCE ? 12 : 1;
    int64_t months = (int64_t{target.year} - start.year) * 12 + (target.month - start.month);
    for (int64_t periods = months / (unit * interval) + 1, tries = 0; periods > 0 && tries < 500;
         --periods, ++tries) {
      int64_t month = start.month - 1 + periods * unit * interval;
      icaltimetype moved = start;
      moved.year = static_cast<int>(start.year + month / 12);
      moved.month = static_cast<int>(month % 12 + 1);
      if (moved.day > icaltime_days_in_month(moved.month, moved.year)) continue;
      if (ClockSeconds(moved) < ClockSeconds(target)) return moved;
    }
    return start;
  }
  int64_t step = PeriodSeconds(rule) * interval;
  int64_t periods = (ClockSeconds(target) - ClockSeconds(start) - 1) / step;
  int64_t seconds = periods * step;
  icaltimetype moved = start;
  icaltime_adjust(&moved, static_cast<int>(seconds / 86400), 0, 0,
                  static_cast<int>(seconds % 86400));
  return moved;
}

// A rule of one occurrence per period without UNTIL, walked by arithmetic alone: occurrence n
// lies n periods (INTERVAL counted in) after the start. The first one looked at is the last at
// or before `from`; COUNT ends the walk.
RuleOccurrences WalkByArithmetic(const icalrecurrencetype& rule, const icaltimetype& start,
                                 const RuleWalk& walk) {
  RuleOccurrences found;
  icalrecurrencetype counted = rule;
  icaltimetype first = start;
  int64_t left = std::numeric_limits<int64_t>::max();
  if (rule.count > 0) {
    if (icaltime_compare(walk.from, start) > 0 && !JumpCounted(counted, first, walk.from)) {
      return found;
    }
    left = counted.count;
  } else {
    first = ShiftStart(rule, start, walk.from);
  }
  int64_t interval = rule.interval > 0 ? rule.interval : 1;
  bool months = rule.freq == ICAL_MONTHLY_RECURRENCE || rule.freq == ICAL_YEARLY_RECURRENCE;
  int64_t monthStep = interval * (rule.freq == ICAL_YEARLY_RECURRENCE ? 12 : 1);
  int64_t secondStep = months ? 0 : PeriodSeconds(rule) * interval;
  for (int64_t n = 0; n < left; ++n) {
    icaltimetype t = first;
    if (months) {
      int64_t month = first.month - 1 + n * monthStep;
      int64_t year = first.year + month / 12;
      if (year > 9999) break;
      t.year = static_cast<int>(year);
      t.month = static_cast<int>(month % 12 + 1);
    } else {
      int64_t seconds = n * secondStep;
      if (seconds / 86400 > 4000000) break;
      icaltime_adjust(&t, static_cast<int>(seconds / 86400), 0, 0,
                      static_cast<int>(seconds % 86400));
    }
    if (walk.pastRange(t)) break;
    if (walk.reaches(t)) {
      found.starts.push_back(t);
      if (found.starts.size() >= walk.keep) break;
    }
  }
  return found;
}

// Whether a value is among a rule's parts (none given: every value is).
bool Among(const short* parts, int size, int value) {
  if (Unset(parts)) return true;
  for (int i = 0; i < size && parts[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
    if (parts[i] == value) return true;
  }
  return false;
}

// The length of the windows in which a rule of seconds, minutes or hours is walked: a minute
// for seconds limited by BYMINUTE, an hour for seconds or minutes limited by BYHOUR, else a
// day. libical would step through every second (or minute) of the times outside them. A rule
// of dates keeps the windows of a day. (libical 3.0 leaves BYSETPOS unused in such rules; it
// stays in the rule that libical walks within a window.)
int64_t WindowSeconds(const icalrecurrencetype& rule, const icaltimetype& start) {
  if (start.is_date) return 86400;
  bool seconds = rule.freq == ICAL_SECONDLY_RECURRENCE;
  if (seconds && !Unset(rule.by_minute)) return 60;
  if ((seconds || rule.freq == ICAL_MINUTELY_RECURRENCE) && !Unset(rule.by_hour)) return 3600;
  return 86400;
}

// Whether a rule of seconds, minutes or hours limits the times of its occurrences so that
// libical steps through many times between them: by days (BYMONTH, BYWEEKNO, BYYEARDAY,
// BYMONTHDAY, BYDAY), hours or, for seconds, minutes.
bool WalkedInWindows(const icalrecurrencetype& rule, const icaltimetype& start) {
  return SubDaily(rule) && (LimitsDays(rule) || WindowSeconds(rule, start) < 86400);
}

// A clock reading moved by a number of seconds.
icaltimetype Moved(icaltimetype t, int64_t seconds) {
  icaltime_adjust(&t, static_cast<int>(seconds / 86400), 0, 0, static_cast<int>(seconds % 86400));
  return t;
}

// A rule of seconds, minutes or hours walked one matching window at a time (a day, an hour or
// a minute, as `WindowSeconds` has it): the days, hours and minutes that the rule's parts
// limit are found by arithmetic, and libical walks each window by the rule without those
// parts, never the times in between. In windows of a day the walk begins a whole number of
// periods after the start, as before. In windows of an hour or a minute it follows libical's
// own steps: libical puts the first BYHOUR (and, for seconds, BYMINUTE) value into the start's
// clock and steps from there, INTERVAL counted from that time; with BYSECOND (for seconds) or
// BYMINUTE (for minutes) it steps a minute (an hour) at a time and INTERVAL goes unused. Each
// window's walk begins a whole step (or more) before the window from that time, so that libical
// reaches the window as the walk from the start would. A counted rule is walked from its
// start, counting every occurrence, within the step limit.
RuleOccurrences WalkByWindows(const icalrecurrencetype& rule, const icaltimetype& start,
                              const RuleWalk& walk) {
  RuleOccurrences found;
  const int64_t window = WindowSeconds(rule, start);
  icalrecurrencetype inner = rule;
  for (short* parts :
       {inner.by_month, inner.by_week_no, inner.by_year_day, inner.by_month_day, inner.by_day}) {
    parts[0] = ICAL_RECURRENCE_ARRAY_MAX;
  }
  inner.count = 0;
  // Where libical's steps begin, and how long one step is, for windows shorter than a day.
  icaltimetype anchor = start;
  int64_t interval = rule.interval > 0 ? rule.interval : 1;
  int64_t step = 0;
  if (window < 86400) {
    if (!Unset(rule.by_hour)) anchor.hour = rule.by_hour[0];
    inner.by_hour[0] = ICAL_RECURRENCE_ARRAY_MAX;
    if (window < 3600) {
      anchor.minute = rule.by_minute[0];
      inner.by_minute[0] = ICAL_RECURRENCE_ARRAY_MAX;
    }
    if (rule.freq == ICAL_SECONDLY_RECURRENCE) {
      step = Unset(rule.by_second) ? interval : 60;
    } else {
      step = Unset(rule.by_minute) ? 60 * interval : 3600;
    }
  }
  const int64_t anchorSeconds = ClockSeconds(anchor);
  // The walk of a window begins here: a day's as before; a shorter one's at the anchor, or
  // a whole number of steps after it and at least one step before the window.
  auto walkStart = [&](const icaltimetype& windowFrom) {
    if (step == 0) return ShiftStart(inner, start, windowFrom);
    int64_t gap = ClockSeconds(windowFrom) - step - anchorSeconds;
    if (gap <= 0) return anchor;
    return Moved(anchor, gap / step * step);
  };
  const bool counted = rule.count > 0;
  const bool later = !counted && icaltime_compare(walk.from, start) > 0;
  const int64_t startSeconds = ClockSeconds(start);
  const int64_t fromSeconds = later ? ClockSeconds(walk.from) : startSeconds;
  int left = rule.count;
  size_t steps = 0;
  icaltimetype day = later ? walk.from : start;
  day.hour = day.minute = day.second = 0;
  day.is_date = 0;
  icaltimetype previous = icaltime_null_time();
  // Walks one window from its first second; false when the walk is over.
  auto walkWindow = [&](const icaltimetype& opens) {
    int64_t opensSeconds = ClockSeconds(opens);
    if (opensSeconds + window <= fromSeconds) return true;
    icaltimetype windowFrom = opens;
    if (opensSeconds < fromSeconds) windowFrom = later ? walk.from : start;
    IteratorPtr it(NewClockIterator(inner, walkStart(windowFrom)), icalrecur_iterator_free);
    if (it == nullptr) return false;
    int64_t windowFromSeconds = ClockSeconds(windowFrom);
    for (icaltimetype t = icalrecur_iterator_next(it.get()); !icaltime_is_null_time(t);
         t = icalrecur_iterator_next(it.get())) {
      t.zone = start.zone;
      int64_t seconds = ClockSeconds(t);
      if (seconds < startSeconds || seconds < windowFromSeconds) continue;
      if (seconds >= opensSeconds + window) break;
      if (!icaltime_is_null_time(previous) && icaltime_compare(t, previous) <= 0) {
        // A rule of a date gives its window's one date for every step in it: once that date
        // is had, the rest of the window holds nothing new.
        if (t.is_date) break;
        continue;
      }
      previous = t;
      if (!icaltime_is_null_time(rule.until) && icaltime_compare(t, rule.until) > 0) return false;
      if (walk.pastRange(t)) return false;
      if (walk.reaches(t)) {
        found.starts.push_back(t);
        if (found.starts.size() >= walk.keep) return false;
      } else if (counted && ++steps > kCountedWalkLimit) {
        found.cut = true;
        return false;
      }
      if (counted && --left == 0) return false;
    }
    return true;
  };
  for (; !walk.pastRange(day); icaltime_adjust(&day, 1, 0, 0, 0)) {
    if (!DayMatches(rule, day.year, day.month, day.day)) continue;
    if (window == 86400) {
      if (!walkWindow(day)) return found;
      continue;
    }
    for (int hour = 0; hour < 24; ++hour) {
      if (!Among(rule.by_hour, ICAL_BY_HOUR_SIZE, hour)) continue;
      icaltimetype opens = day;
      opens.hour = hour;
      if (window == 3600) {
        if (!walkWindow(opens)) return found;
        continue;
      }
      for (int minute = 0; minute < 60; ++minute) {
        if (!Among(rule.by_minute, ICAL_BY_MINUTE_SIZE, minute)) continue;
        opens.minute = minute;
        if (!walkWindow(opens)) return found;
      }
    }
  }
  return found;
}

// Whether a rule counts in another calendar than the Gregorian one (RSCALE).
bool OtherScale(const icalrecurrencetype& rule) {
  return rule.rscale != nullptr && strcasecmp(rule.rscale, "GREGORIAN") != 0;
}

// Whether libical, as built, can compute a calendar scale: one of its ICU calendars.
bool ScaleKnown(const char* scale) {
  static const std::vector<std::string> known = [] {
    std::vector<std::string> names;
    icalarray* calendars = icalrecurrencetype_rscale_supported_calendars();
    if (calendars == nullptr) return names;
    for (size_t i = 0; i < calendars->num_elements; ++i) {
      const char* name = *static_cast<const char**>(icalarray_element_at(calendars, i));
      if (name != nullptr) names.emplace_back(name);
    }
    icalarray_free(calendars);
    return names;
  }();
  for (const std::string& name : known) {
    if (strcasecmp(name.c_str(), scale) == 0) return true;
  }
  return false;
}

// Whether a rule's calendar scale changes its occurrences: it steps by months or years, or
// limits the months, month days, year days or weeks. Rules of days and shorter steps without
// such parts fall on the same times in every calendar.
bool ScaleMatters(const icalrecurrencetype& rule) {
  return rule.freq == ICAL_MONTHLY_RECURRENCE || rule.freq == ICAL_YEARLY_RECURRENCE ||
         !Unset(rule.by_month) || !Unset(rule.by_month_day) || !Unset(rule.by_year_day) ||
         !Unset(rule.by_week_no);
}

using CalendarPtr = std::unique_ptr<UCalendar, decltype(&ucal_close)>;

// An ICU calendar of the scale, in UTC; none when ICU has no such calendar.
CalendarPtr ScaleCalendar(const char* scale) {
  std::string locale = "@calendar=";
  for (const char* c = scale; *c != '\0'; ++c) {
    locale += static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
  }
  UErrorCode status = U_ZERO_ERROR;
  CalendarPtr calendar(ucal_open(u"UTC", -1, locale.c_str(), UCAL_DEFAULT, &status), ucal_close);
  if (U_FAILURE(status)) calendar.reset();
  return calendar;
}

// The year, counted on without a break (ICU's extended year), in which a calendar has a day.
int ScaleYear(UCalendar* calendar, const icaltimetype& t) {
  UErrorCode status = U_ZERO_ERROR;
  double noon = (static_cast<double>(DaysFromCivil(t.year, t.month, t.day)) + 0.5) * 86400000.0;
  ucal_setMillis(calendar, noon, &status);
  return ucal_get(calendar, UCAL_EXTENDED_YEAR, &status);
}

// The civil date (proleptic Gregorian) of a day counted from 1 January 1970.
void CivilFromDays(int64_t days, icaltimetype& t) {
  days += 719468;
  int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  int64_t doe = days - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t month = mp < 10 ? mp + 3 : mp - 9;
  t.year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  t.month = static_cast<int>(month);
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
}

// Whether a calendar numbers its leap months as the month before them, with ICU's
// UCAL_IS_LEAP_MONTH, as RFC 7529's "5L": the Chinese and the Korean one.
bool LeapMonthsMarked(const char* scale) {
  return strcasecmp(scale, "CHINESE") == 0 || strcasecmp(scale, "DANGI") == 0;
}

// Whether a rule limits its months to a leap month and moves the years without it (SKIP).
bool SkipsLeapMonths(const icalrecurrencetype& rule) {
  if (rule.skip != ICAL_SKIP_FORWARD && rule.skip != ICAL_SKIP_BACKWARD) return false;
  for (int i = 0; i < ICAL_BY_MONTH_SIZE && rule.by_month[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
    if (icalrecurrencetype_month_is_leap(rule.by_month[i]) != 0) return true;
  }
  return false;
}

// Whether a day of the calendar lies in a month of the rule, or in the month that SKIP puts
// for a leap month of the rule: the month after it (FORWARD) or its own month (BACKWARD).
bool InRuleMonths(UCalendar* calendar, const icalrecurrencetype& rule) {
  UErrorCode status = U_ZERO_ERROR;
  int month = ucal_get(calendar, UCAL_MONTH, &status) + 1;
  bool leap = ucal_get(calendar, UCAL_IS_LEAP_MONTH, &status) != 0;
  if (U_FAILURE(status)) return false;
  for (int i = 0; i < ICAL_BY_MONTH_SIZE && rule.by_month[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
    int wanted = icalrecurrencetype_month_month(rule.by_month[i]);
    bool wantedLeap = icalrecurrencetype_month_is_leap(rule.by_month[i]) != 0;
    if (wanted == month && wantedLeap == leap) return true;
    if (!wantedLeap || leap) continue;
    int instead = rule.skip == ICAL_SKIP_FORWARD ? wanted % 12 + 1 : wanted;
    if (instead == month) return true;
  }
  return false;
}

// An occurrence of a rule of a leap month with SKIP in the Chinese or Korean calendar, as
// it should be: libical puts the month that SKIP names a month early in years with another
// leap month before it. One in its month stands; one a month before it moves there (same
// day, or the month's last); none otherwise.
std::optional<icaltimetype> InLeapSkipMonth(UCalendar* calendar, const icalrecurrencetype& rule,
                                            icaltimetype t) {
  UErrorCode status = U_ZERO_ERROR;
  double noon = (static_cast<double>(DaysFromCivil(t.year, t.month, t.day)) + 0.5) * 86400000.0;
  ucal_setMillis(calendar, noon, &status);
  if (U_FAILURE(status)) return std::nullopt;
  if (InRuleMonths(calendar, rule)) return t;
  ucal_add(calendar, UCAL_MONTH, 1, &status);
  if (U_FAILURE(status) || !InRuleMonths(calendar, rule)) return std::nullopt;
  double moved = ucal_getMillis(calendar, &status);
  if (U_FAILURE(status)) return std::nullopt;
  CivilFromDays(static_cast<int64_t>(std::floor(moved / 86400000.0)), t);
  return t;
}

// A rule of another calendar scale, walked by libical in that calendar: the Gregorian
// arithmetic of the other walks does not hold there. Without COUNT and INTERVAL libical's
// iterator starts at `walk.from` itself (with INTERVAL it would count the periods from
// there, not from the start); else the rule is walked from its start, within the step limit.
RuleOccurrences WalkInScale(const icalrecurrencetype& given, const icaltimetype& start,
                            const RuleWalk& walk) {
  RuleOccurrences found;
  icalrecurrencetype rule = given;
  // libical counts a yearly INTERVAL in these calendars from the year after the start's; the
  // rule is walked every year then, and the years of the interval are kept here.
  CalendarPtr years(nullptr, ucal_close);
  int interval = 1;
  int firstYear = 0;
  int left = 0;
  if (rule.freq == ICAL_YEARLY_RECURRENCE && rule.interval > 1) {
    years = ScaleCalendar(rule.rscale);
    if (years == nullptr) {
      found.unknownScale = rule.rscale;
      return found;
    }
    interval = rule.interval;
    firstYear = ScaleYear(years.get(), start);
    left = rule.count;
    rule.interval = 1;
    rule.count = 0;
  }
  CalendarPtr leapMonths(nullptr, ucal_close);
  if (LeapMonthsMarked(rule.rscale) && SkipsLeapMonths(rule)) {
    leapMonths = ScaleCalendar(rule.rscale);
    if (leapMonths == nullptr) {
      found.unknownScale = rule.rscale;
      return found;
    }
  }
  IteratorPtr it(NewClockIterator(rule, start), icalrecur_iterator_free);
  if (it == nullptr) return found;
  bool jumped = false;
  if (icaltime_compare(walk.from, start) > 0 && rule.count == 0 && rule.interval <= 1 &&
      left == 0) {
    icaltimetype from = walk.from;
    from.zone = nullptr;
    jumped = icalrecur_iterator_set_start(it.get(), from) != 0;
    if (!jumped) it.reset(NewClockIterator(rule, start));
    if (it == nullptr) return found;
  }
  icaltimetype previous = icaltime_null_time();
  size_t steps = 0;
  int repeats = 0;
  for (icaltimetype t = icalrecur_iterator_next(it.get()); !icaltime_is_null_time(t);
       t = icalrecur_iterator_next(it.get())) {
    t.zone = start.zone;
    if (walk.pastRange(t)) break;
    if (!icaltime_is_null_time(previous) && icaltime_compare(t, previous) <= 0) {
      if (icaltime_compare(t, previous) < 0 || ++repeats > 1) break;
      continue;
    }
    repeats = 0;
    previous = t;
    if (leapMonths != nullptr) {
      std::optional<icaltimetype> moved = InLeapSkipMonth(leapMonths.get(), rule, t);
      if (!moved) continue;
      t = *moved;
      if (walk.pastRange(t)) break;
    }
    if (interval > 1 && (ScaleYear(years.get(), t) - firstYear) % interval != 0) continue;
    if (walk.reaches(t)) {
      found.starts.push_back(t);
      if (found.starts.size() >= walk.keep) break;
    } else if (!jumped && ++steps > kCountedWalkLimit) {
      found.cut = true;
      break;
    }
    if (left > 0 && --left == 0) break;
  }
  return found;
}

}  // namespace

icaltimetype WalkStart(const icaltimetype& start, const std::tm& firstDay, int daysCovered) {
  icaltimetype from = start;
  if (start.is_date || start.zone == nullptr) {
    from.year = firstDay.tm_year + 1900;
    from.month = firstDay.tm_mon + 1;
    from.day = firstDay.tm_mday;
    from.hour = 0;
    from.minute = 0;
    from.second = 0;
    if (start.is_date) icaltime_adjust(&from, -(daysCovered - 1), 0, 0, 0);
    return from;
  }
  std::tm midnight = firstDay;
  midnight.tm_isdst = -1;
  std::time_t moment = std::mktime(&midnight);
  auto zone = const_cast<icaltimezone*>(start.zone);
  from = icaltime_from_timet_with_zone(moment, 0, zone);
  from.zone = start.zone;
  // Where the start's zone turns its clock back, a reading an hour earlier may still be a
  // moment of the range; begin there then.
  for (int step = 0; step < 2; ++step) {
    icaltimetype earlier = from;
    icaltime_adjust(&earlier, 0, -1, 0, 0);
    if (icaltime_as_timet_with_zone(earlier, zone) < moment) break;
    from = earlier;
  }
  return from;
}

icalrecurrencetype WithWeekdayOfWeeks(icalrecurrencetype rule, const icaltimetype& start) {
  if (rule.freq == ICAL_YEARLY_RECURRENCE && !Unset(rule.by_week_no) && Unset(rule.by_day)) {
    rule.by_day[0] = static_cast<short>(icaltime_day_of_week(start));
    rule.by_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
  }
  return rule;
}

// A rule of hours, minutes or seconds on a date, stepping by a day at most: each of a day's
// steps gives the day's one date and the parts of the clock do not count (RFC 5545), so it is
// the daily rule of the same days, walked a day at a time rather than a second at a time.
icalrecurrencetype AsDailyOnDates(icalrecurrencetype rule, const icaltimetype& start) {
  if (!start.is_date) return rule;
  int64_t unit = 0;
  if (rule.freq == ICAL_SECONDLY_RECURRENCE) unit = 1;
  if (rule.freq == ICAL_MINUTELY_RECURRENCE) unit = 60;
  if (rule.freq == ICAL_HOURLY_RECURRENCE) unit = 3600;
  const int64_t interval = rule.interval > 0 ? rule.interval : 1;
  if (unit == 0 || unit * interval > 86400) return rule;
  rule.freq = ICAL_DAILY_RECURRENCE;
  rule.interval = 1;
  rule.by_hour[0] = ICAL_RECURRENCE_ARRAY_MAX;
  rule.by_minute[0] = ICAL_RECURRENCE_ARRAY_MAX;
  rule.by_second[0] = ICAL_RECURRENCE_ARRAY_MAX;
  return rule;
}

RuleOccurrences WalkRule(const icalrecurrencetype& given, const icaltimetype& start,
                         const RuleWalk& walk) {
  icalrecurrencetype rule = WithWeekdayOfWeeks(AsDailyOnDates(given, start), start);
  RuleOccurrences found;
  if (OtherScale(rule)) {
    if (!ScaleKnown(rule.rscale)) {
      found.unknownScale = rule.rscale;
      return found;
    }
    if (ScaleMatters(rule)) {
      if (walk.keep == 0) return found;
      return WalkInScale(rule, start, walk);
    }
    // Its days fall as in the Gregorian calendar, which the walks below count by.
    rule.rscale = nullptr;
    rule.skip = ICAL_SKIP_OMIT;
  }
  if (walk.keep == 0) return found;
  if (WalkedByWeeks(rule)) return WalkByWeeks(rule, start, walk);
  if (WalkedInWindows(rule, start)) return WalkByWindows(rule, start, walk);
  if (OnePerPeriod(rule, start) && icaltime_is_null_time(rule.until)) {
    return WalkByArithmetic(rule, start, walk);
  }
  icalrecurrencetype walked = rule;
  icaltimetype first = start;
  bool later = icaltime_compare(walk.from, start) > 0;
  bool limited = false;
  if (later && rule.count > 0 && OnePerPeriod(rule, start)) {
    if (!JumpCounted(walked, first, walk.from)) return found;
  } else if (later && rule.count == 0 && PartsFitFrequency(rule)) {
    first = ShiftStart(rule, start, walk.from);
  } else if (later) {
    limited = true;
  }
  // A moved start is no occurrence of its own: only what lies at or after `from` counts.
  bool moved = icaltime_compare(first, start) != 0 && walked.count == rule.count;
  IteratorPtr it(NewClockIterator(walked, first), icalrecur_iterator_free);
  if (it == nullptr) return found;
  icaltimetype previous = icaltime_null_time();
  size_t steps = 0;
  int repeats = 0;
  for (icaltimetype t = icalrecur_iterator_next(it.get()); !icaltime_is_null_time(t);
       t = icalrecur_iterator_next(it.get())) {
    t.zone = start.zone;
    if (walk.pastRange(t)) break;
    // libical hands out a start that matches its rule twice: the copy is passed over; a rule
    // that goes back, or stays, is over.
    if (!icaltime_is_null_time(previous) && icaltime_compare(t, previous) <= 0) {
      if (icaltime_compare(t, previous) < 0 || ++repeats > 1) break;
      continue;
    }
    repeats = 0;
    previous = t;
    if (moved && ClockSeconds(t) < ClockSeconds(walk.from)) continue;
    if (walk.reaches(t)) {
      found.starts.push_back(t);
      if (found.starts.size() >= walk.keep) break;
    } else if (limited && ++steps > kCountedWalkLimit) {
      found.cut = true;
      break;
    }
  }
  return found;
}

}  // namespace solmek
