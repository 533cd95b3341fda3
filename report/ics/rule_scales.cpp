// The other-calendar walk: rules with an RSCALE other than the Gregorian one, their years,
// months and month days counted in that calendar.
// Relies on libical for: its iterator walking RSCALE rules in its ICU calendars (started later
// with icalrecur_iterator_set_start where the rule allows), its list of the calendars it
// supports (icalrecurrencetype_rscale_supported_calendars) and the SKIP part as parsed; ICU
// is asked directly only for a scale's years and leap months.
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

namespace {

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

}  // namespace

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
    if (!TakeOccurrence(found, walk, t, !jumped, steps)) break;
    if (left > 0 && --left == 0) break;
  }
  return found;
}

}  // namespace solmek::rule_walk_internal
