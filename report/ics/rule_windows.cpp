// The arithmetic walk and the windows walk: rules whose occurrences are found by whole periods
// from a later start, and rules of fine frequencies walked through libical's iterator a window
// of time at a time, so that a far range costs no walk from the rule's start.
// Relies on libical for: icalrecur_iterator (through NewClockIterator) started at a time of
// its own and giving occurrences in order, and icaltime_compare.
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

}  // namespace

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

namespace {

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

}  // namespace

// Whether a rule of seconds, minutes or hours limits the times of its occurrences so that
// libical steps through many times between them: by days (BYMONTH, BYWEEKNO, BYYEARDAY,
// BYMONTHDAY, BYDAY), hours or, for seconds, minutes.
bool WalkedInWindows(const icalrecurrencetype& rule, const icaltimetype& start) {
  return SubDaily(rule) && (LimitsDays(rule) || WindowSeconds(rule, start) < 86400);
}

namespace {

// A clock reading moved by a number of seconds.
icaltimetype Moved(icaltimetype t, int64_t seconds) {
  icaltime_adjust(&t, static_cast<int>(seconds / 86400), 0, 0, static_cast<int>(seconds % 86400));
  return t;
}

}  // namespace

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
      if (!icaltime_is_null_time(previous) && icaltime_compare(t, previous) <= 0) continue;
      previous = t;
      if (!icaltime_is_null_time(rule.until) && icaltime_compare(t, rule.until) > 0) return false;
      if (walk.pastRange(t)) return false;
      if (!TakeOccurrence(found, walk, t, counted, steps)) return false;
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

}  // namespace solmek::rule_walk_internal
