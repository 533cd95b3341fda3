// The parts of the walks of repeat rules, shared between rule_walk.cpp (the walk chosen for a
// rule and the common steps), rule_weeks.cpp (rules of week numbers), rule_windows.cpp (rules
// walked by arithmetic or in windows of time) and rule_scales.cpp (rules of other calendars).
// Relies on libical for: icalrecurrencetype as parsed (BY arrays ended by
// ICAL_RECURRENCE_ARRAY_MAX) and icalrecur_iterator, which can start at a later time for a
// rule without COUNT.
#pragma once

#include <libical/ical.h>

#include <cstdint>
#include <memory>

#include "report/ics/rule_walk.h"

namespace solmek::rule_walk_internal {

using IteratorPtr = std::unique_ptr<icalrecur_iterator, decltype(&icalrecur_iterator_free)>;

// Days from 1 January 1970 of a civil date (proleptic Gregorian), for any year.
int64_t DaysFromCivil(int64_t year, int month, int day);

// A clock reading as seconds, the fields taken as they stand (no zone).
int64_t ClockSeconds(const icaltimetype& t);

bool Unset(const short* parts);

// Takes `t` into `found` when the walk reaches it; otherwise, when `counting`, counts it as a
// step before the range, and past the step limit gives the rule up (`found.cut`). False when
// the walk is over: it keeps no more, or the rule was given up.
bool TakeOccurrence(RuleOccurrences& found, const RuleWalk& walk, const icaltimetype& t,
                    bool counting, size_t& steps);

// Whether every period of the rule holds exactly one occurrence, at the start's place in it:
// no BY parts, and for months and years a day that every month (or year) has.
bool OnePerPeriod(const icalrecurrencetype& rule, const icaltimetype& start);

// Moves a counted rule of one occurrence per period to its last occurrence at or before
// `from`, by whole periods: the start moves forward and the count goes down by the
// occurrences passed. False when the rule ends before it gets there.
bool JumpCounted(icalrecurrencetype& rule, icaltimetype& start, const icaltimetype& from);

bool SubDaily(const icalrecurrencetype& rule);

// Whether a rule limits its days (BYMONTH, BYWEEKNO, BYYEARDAY, BYMONTHDAY, BYDAY): for a
// rule of seconds, minutes or hours libical then steps through every unit of the days that do
// not match, hundreds of thousands of steps inside one call.
bool LimitsDays(const icalrecurrencetype& rule);

// Whether the rule's parts go with its frequency: an ordinal BYDAY only in months and years,
// BYWEEKNO only in years, BYYEARDAY not in days, weeks or months, BYMONTHDAY not in weeks.
// libical's iterator can only start late on such rules; others are walked from their start.
bool PartsFitFrequency(const icalrecurrencetype& rule);

// Whether a day is one of the rule's days: every day part given matches. As libical has it
// for rules of seconds, minutes and hours, a value of BYMONTHDAY or BYYEARDAY counted from the
// end (negative) and a weekday with a number (BYDAY=-1MO) match no day; negative week numbers
// count from the end of the weeks of the year.
bool DayMatches(const icalrecurrencetype& rule, int year, int month, int day);

// Whether a rule is a yearly rule of week numbers that `WalkByWeeks` walks: its days are
// weekdays without numbers in the weeks it names, perhaps limited to months, at the times its
// hours, minutes and seconds give. libical 3.0 leaves out the days of week 1 that lie in the
// previous December and puts days of the next year's week 1 into the year, out of order.
bool WalkedByWeeks(const icalrecurrencetype& rule);

// A yearly rule of week numbers (as `WalkedByWeeks` takes), walked by arithmetic: the periods
// are the calendar years of the start, INTERVAL apart, and each period's occurrences are the
// days of its weeks (`DaysOfWeeks`, also those in the neighbouring years) at every time of its
// BYHOUR, BYMINUTE and BYSECOND (the start's hour, minute and second where one is not
// given). Occurrences before the start are none; COUNT counts the others from the start, and a
// start that does not match the rule is not counted (the reader shows the start anyway), as
// libical has it. A rule without COUNT begins at the period before the range's year.
RuleOccurrences WalkByWeeks(const icalrecurrencetype& rule, const icaltimetype& start,
                            const RuleWalk& walk);

// The start moved forward by whole periods of the rule (its INTERVAL counted in) to the last
// such time before `target`, where the start's day exists (the 31st, 29 February). Its
// clock, weekday in the week, day in the month and month in the year stay as they were, so
// libical derives the same missing parts from it and keeps the periods where they were.
icaltimetype ShiftStart(const icalrecurrencetype& rule, const icaltimetype& start,
                        const icaltimetype& target);

// A rule of one occurrence per period without UNTIL, walked by arithmetic alone: occurrence n
// lies n periods (INTERVAL counted in) after the start. The first one looked at is the last at
// or before `from`; COUNT ends the walk.
RuleOccurrences WalkByArithmetic(const icalrecurrencetype& rule, const icaltimetype& start,
                                 const RuleWalk& walk);

// Whether a rule of seconds, minutes or hours limits the times of its occurrences so that
// libical steps through many times between them: by days (BYMONTH, BYWEEKNO, BYYEARDAY,
// BYMONTHDAY, BYDAY), hours or, for seconds, minutes.
bool WalkedInWindows(const icalrecurrencetype& rule, const icaltimetype& start);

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
                              const RuleWalk& walk);

bool OtherScale(const icalrecurrencetype& rule);

// Whether libical, as built, can compute a calendar scale: one of its ICU calendars.
bool ScaleKnown(const char* scale);

// Whether a rule's calendar scale changes its occurrences: it steps by months or years, or
// limits the months, month days, year days or weeks. Rules of days and shorter steps without
// such parts fall on the same times in every calendar.
bool ScaleMatters(const icalrecurrencetype& rule);

// A rule of another calendar scale, walked by libical in that calendar: the Gregorian
// arithmetic of the other walks does not hold there. Without COUNT and INTERVAL libical's
// iterator starts at `walk.from` itself (with INTERVAL it would count the periods from
// there, not from the start); else the rule is walked from its start, within the step limit.
RuleOccurrences WalkInScale(const icalrecurrencetype& given, const icaltimetype& start,
                            const RuleWalk& walk);

}  // namespace solmek::rule_walk_internal
