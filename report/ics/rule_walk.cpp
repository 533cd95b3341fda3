// Walks of repeat rules that begin at the report's range and end with it: which walk a rule
// takes (the week walk, the arithmetic or windows walk, the other-calendar walk, or libical's
// iterator from a later start) and the steps they share.
// Relies on libical for: icalrecurrencetype as parsed, and its iterator (through
// NewClockIterator) for every rule the walks of ours leave to it, from a start moved by whole
// periods where the rule allows, giving occurrences in order.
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
#include "report/ics/rule_walk_parts.h"

namespace solmek::rule_walk_internal {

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

bool TakeOccurrence(RuleOccurrences& found, const RuleWalk& walk, const icaltimetype& t,
                    bool counting, size_t& steps) {
  if (walk.reaches(t)) {
    found.starts.push_back(t);
    return found.starts.size() < walk.keep;
  }
  if (counting && ++steps > kCountedWalkLimit) {
    found.cut = true;
    return false;
  }
  return true;
}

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

}  // namespace solmek::rule_walk_internal

namespace solmek {
namespace {

using rule_walk_internal::ClockSeconds;
using rule_walk_internal::IteratorPtr;
using rule_walk_internal::JumpCounted;
using rule_walk_internal::OnePerPeriod;
using rule_walk_internal::OtherScale;
using rule_walk_internal::PartsFitFrequency;
using rule_walk_internal::ScaleKnown;
using rule_walk_internal::ScaleMatters;
using rule_walk_internal::ShiftStart;
using rule_walk_internal::TakeOccurrence;
using rule_walk_internal::Unset;
using rule_walk_internal::WalkByArithmetic;
using rule_walk_internal::WalkByWeeks;
using rule_walk_internal::WalkByWindows;
using rule_walk_internal::WalkedByWeeks;
using rule_walk_internal::WalkedInWindows;
using rule_walk_internal::WalkInScale;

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
    if (!TakeOccurrence(found, walk, t, limited, steps)) break;
  }
  return found;
}

}  // namespace solmek
