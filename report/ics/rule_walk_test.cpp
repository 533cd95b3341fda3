// Walks that begin at the range give exactly the occurrences of a walk from the rule's start.
#include "report/ics/rule_walk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/rule_walk_checks.h"

namespace solmek {
namespace {
using rule_walk_test::Day;
using rule_walk_test::RuleWalkTest;
using rule_walk_test::Text;
using rule_walk_test::WalkFromTheStart;
using rule_walk_test::WalkOf;

// zones, in UTC, floating and as dates, against the walk from the start.
TEST_F(RuleWalkTest, SameOccurrencesAsAWalkFromTheStart) {
  // Parts for rules of days and longer steps. Each one meets every such frequency, also those it
  // does not go with, such as `BYDAY=2TU` in a daily rule.
  const char* parts[] = {"",
                         ";BYDAY=MO,WE,FR",
                         ";BYDAY=-1FR",
                         ";BYDAY=2TU",
                         ";BYMONTHDAY=31",
                         ";BYMONTHDAY=-1",
                         ";BYMONTHDAY=29,30",
                         ";BYMONTH=2,8",
                         ";BYMONTH=2;BYMONTHDAY=29",
                         ";BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1",
                         ";BYHOUR=9,17",
                         ";BYMINUTE=0,30",
                         ";BYYEARDAY=100,-1",
                         ";BYWEEKNO=20;BYDAY=TH",
                         ";WKST=SU;BYDAY=SU,SA"};
  // The order matters: indexes 0 to 2 are the sub-daily frequencies, and the tests of `freq`
  // against 1, 2 and 3 below rely on it. `pick(7)` must match the length.
  const char* freqs[] = {"SECONDLY", "MINUTELY", "HOURLY", "DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
  icaltimezone* berlin = icaltimezone_get_builtin_timezone("Europe/Berlin");
  icaltimezone* newYork = icaltimezone_get_builtin_timezone("America/New_York");
  // The seed is fixed and `std::mt19937` gives the same numbers everywhere, so a failing case
  // comes back on every run. One more or one fewer `pick` changes all cases after it.
  std::mt19937 random(20);
  // Gives 0 to n - 1, so `n` must be above zero. The plain remainder keeps the values the same
  // with every standard library, which `std::uniform_int_distribution` does not promise.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int cases = 0;
  for (int i = 0; i < 250; ++i) {
    int freq = pick(7);
    std::string text = std::string("FREQ=") + freqs[freq];
    if (pick(3) == 0) text += ";INTERVAL=" + std::to_string(2 + pick(3));
    // Rules of seconds, minutes and hours take parts that match within days: the walk from
    // the start in libical steps through every second of the days that do not match.
    if (freq <= 2) {
      // The month days leave a gap from the 13th to the 21st, so a range can also lie where the
      // rule has no occurrence.
      const char* often[] = {"",
                             ";BYDAY=MO,WE,FR",
                             ";BYHOUR=9,17",
                             ";BYMINUTE=0,30",
                             ";BYDAY=SU,SA;BYHOUR=10",
                             ";BYMONTHDAY=1,2,3,5,8,13,21,22,23,24,25,26,27,28"};
      text += often[pick(std::size(often))];
    } else {
      text += parts[pick(std::size(parts))];
    }
    bool counted = pick(3) == 0;
    // Counts of up to 4000 put the end of the rule on either side of the range: 4000 daily
    // occurrences last about eleven years, so a rule from 1990 is over long before 2026 while one
    // from 2020 is not. They also stay far below `kCountedWalkLimit`, so no walk may be cut.
    if (counted) text += ";COUNT=" + std::to_string(1 + pick(freq <= 2 ? 400 : 4000));
    // Gives 15 October, November or December 2026, so the end can fall before, in or after the
    // range. COUNT and UNTIL exclude each other in one rule, hence the check of `counted`.
    if (!counted && pick(4) == 0) text += ";UNTIL=2026" + std::to_string(10 + pick(3)) + "15";
    icalrecurrencetype rule = icalrecurrencetype_from_string(text.c_str());
    // libical returns this frequency for a rule text it refuses. Such a text is passed over
    // without being counted in `cases`.
    if (rule.freq == ICAL_NO_RECURRENCE) continue;

    // Sub-daily rules start a few days before the range, the others years before.
    Day first{2026, 1 + pick(12), 1 + pick(28)};
    icaltimetype start = icaltime_null_time();
    start.year = freq <= 2 ? first.year : 1990 + pick(36);
    start.month = freq <= 2 ? first.month : 1 + pick(12);
    // The day is at most two days before the range but not before the 1st, so a start can also lie
    // on the range's first day, hours after its midnight. The longer rules take any day of the
    // month, also the 31st and 29 February, which many periods do not have.
    start.day = freq <= 2 ? std::max(1, first.day - pick(3))
                          : 1 + pick(icaltime_days_in_month(start.month, start.year));
    start.hour = pick(24);
    start.minute = pick(4) * 15;
    // Kinds 0 to 2 set a zone, 3 stays floating, and 4 is a date. Setting `zone` converts nothing:
    // the clock fields stand as they are and are then read in that zone.
    int kind = pick(5);
    if (kind == 0) start.zone = berlin;
    if (kind == 1) start.zone = icaltimezone_get_utc_timezone();
    if (kind == 2) start.zone = newYork;
    // A rule of seconds, minutes or hours needs a clock to step from, so for those kind 4 stays a
    // floating time.
    if (kind == 4 && freq >= 3) {
      start.is_date = 1;
      start.hour = start.minute = 0;
    }
    Day last = first;
    // Rules of seconds and minutes get one day, which can already hold 86,400 occurrences. The
    // others get up to 19 days more, ending by the 28th so that the date exists in every month.
    last.day = std::min(28, first.day + (freq <= 1 ? 0 : pick(20)));
    // Keeps 1 or 201 occurrences, so some walks end at their first hit and others mostly at the
    // end of the range. Both walks get the same `walk` and have to stop at the same occurrence.
    RuleWalk walk = WalkOf(start, first, last, 1 + pick(2) * 200);
    RuleOccurrences walked = WalkRule(rule, start, walk);
    ASSERT_FALSE(walked.cut) << text;
    EXPECT_EQ(Text(walked.starts), Text(WalkFromTheStart(rule, start, walk)))
        << text << " from " << icaltime_as_ical_string(start) << " zone " << kind;
    ++cases;
  }
  // Guards against a test that passes because most texts were refused: more than 200 of the 250
  // must really have been compared.
  EXPECT_GT(cases, 200);
}

// Rules of seconds, minutes and hours that limit their days, hours or minutes, walked in
// windows of a day, an hour or a minute, against the walk from the start (which steps through
// every second between them: the starts lie a day or less before the range).
struct WindowCase {
  const char* rule;
  const char* start;  // floating, or UTC with Z; in Berlin when `zoned`
  bool zoned;
  // Both days belong to the range.
  Day first, last;
};

// `WithParamInterface` is added to the fixture instead of deriving from `TestWithParam`, which
// would bring in `testing::Test` a second time beside the one of `RuleWalkTest`.
class RuleWalkInWindows : public RuleWalkTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(RuleWalkInWindows, SameOccurrencesAsAWalkFromTheStart) {
  const WindowCase& c = GetParam();
  icalrecurrencetype rule = icalrecurrencetype_from_string(c.rule);
  ASSERT_NE(rule.freq, ICAL_NO_RECURRENCE) << c.rule;
  icaltimetype start = icaltime_from_string(c.start);
  // The clock read from the text stays as it is: 22:43:17 becomes 22:43:17 in Berlin, not a
  // converted time.
  if (c.zoned) start.zone = icaltimezone_get_builtin_timezone("Europe/Berlin");
  // Far more than a case here yields (the first has 60, the seconds of 09:00), so the range, UNTIL
  // or COUNT ends the walk and the whole range is compared.
  RuleWalk walk = WalkOf(start, c.first, c.last, 20000);
  RuleOccurrences walked = WalkRule(rule, start, walk);
  std::vector<icaltimetype> expected = WalkFromTheStart(rule, start, walk);
  EXPECT_FALSE(walked.cut);
  // Two empty lists would be equal and prove nothing, so each case must have occurrences in its
  // range.
  EXPECT_FALSE(expected.empty()) << c.rule;
  EXPECT_EQ(walked.starts.size(), expected.size()) << c.rule;
  EXPECT_EQ(Text(walked.starts), Text(expected)) << c.rule;
}

// The cases hang on the calendar: 2 June 2026 is a Tuesday and day 153 of the year (151 days up to
// the end of May, plus 2), so `BYDAY=TU`, `BYMONTHDAY=2` and `BYYEARDAY=153` all name the day of
// the range. Most starts have the odd clock 22:43:17, which is on none of the listed hours or
// minutes, so a walk that begins its INTERVAL at the wrong time gives other occurrences.
INSTANTIATE_TEST_SUITE_P(
    Rules, RuleWalkInWindows,
    ::testing::Values(WindowCase{"FREQ=SECONDLY;BYDAY=MO,TU,WE,TH,FR,SA,SU;BYHOUR=9;BYMINUTE=0",
                                 "20260601T224317",
                                 true,
                                 {2026, 6, 2},
                                 {2026, 6, 2}},
                      WindowCase{"FREQ=SECONDLY;INTERVAL=7;BYHOUR=9,17;BYMINUTE=0,30",
                                 "20260601T224317",
                                 false,
                                 {2026, 6, 2},
                                 {2026, 6, 2}},
                      WindowCase{"FREQ=SECONDLY;BYMINUTE=15;BYSECOND=0,30",
                                 "20260602T031111",
                                 true,
                                 {2026, 6, 2},
                                 {2026, 6, 2}},
                      WindowCase{"FREQ=SECONDLY;INTERVAL=13;BYHOUR=10;BYSECOND=5,50",
                                 "20260601T224317Z",
                                 false,
                                 {2026, 6, 2},
                                 {2026, 6, 2}},
                      WindowCase{"FREQ=SECONDLY;BYMONTH=6;BYDAY=TU;BYHOUR=0,23;BYMINUTE=59",
                                 "20260601T224317",
                                 false,
                                 {2026, 6, 2},
                                 {2026, 6, 2}},
                      WindowCase{"FREQ=MINUTELY;INTERVAL=3;BYMONTHDAY=2;BYHOUR=0,23",
                                 "20260601T224317",
                                 true,
                                 {2026, 6, 2},
                                 {2026, 6, 2}},
                      WindowCase{"FREQ=SECONDLY;BYDAY=TU;BYMINUTE=0;COUNT=500",
                                 "20260601T224317",
                                 true,
                                 {2026, 6, 2},
                                 {2026, 6, 2}},
                      WindowCase{"FREQ=SECONDLY;BYHOUR=9;UNTIL=20260602T090010",
                                 "20260601T224317",
                                 false,
                                 {2026, 6, 2},
                                 {2026, 6, 2}},
                      WindowCase{"FREQ=MINUTELY;INTERVAL=2;BYYEARDAY=153;BYHOUR=12",
                                 "20260601T224317",
                                 false,
                                 {2026, 6, 2},
                                 {2026, 6, 2}},
                      WindowCase{"FREQ=SECONDLY;INTERVAL=11;BYMINUTE=7,59;BYSECOND=1,58",
                                 "20260602T054317",
                                 true,
                                 {2026, 6, 2},
                                 {2026, 6, 2}},
                      WindowCase{"FREQ=SECONDLY;BYHOUR=9;BYMINUTE=0;BYSETPOS=1",
                                 "20260601T224317",
                                 false,
                                 {2026, 6, 2},
                                 {2026, 6, 2}},
                      WindowCase{
                          "FREQ=MINUTELY;INTERVAL=7;BYDAY=TU;BYHOUR=9;BYSECOND=1,2;BYSETPOS=2",
                          "20260601T224317",
                          false,
                          {2026, 6, 2},
                          {2026, 6, 2}},
                      WindowCase{"FREQ=MINUTELY;BYDAY=TU;BYHOUR=9,10",
                                 "20260601T224317",
                                 true,
                                 {2026, 6, 2},
                                 {2026, 6, 2}},
                      WindowCase{"FREQ=MINUTELY;INTERVAL=7;BYHOUR=8",
                                 "20260530T010203",
                                 false,
                                 {2026, 6, 2},
                                 {2026, 6, 3}},
                      WindowCase{"FREQ=MINUTELY;INTERVAL=5;BYHOUR=9;BYMINUTE=0,30,31;BYSECOND=15",
                                 "20260601T224317",
                                 false,
                                 {2026, 6, 2},
                                 {2026, 6, 2}},
                      WindowCase{"FREQ=MINUTELY;BYMINUTE=0;BYMONTHDAY=2",
                                 "20260601T224317",
                                 true,
                                 {2026, 6, 2},
                                 {2026, 6, 2}},
                      WindowCase{"FREQ=MINUTELY;BYHOUR=9;BYSECOND=0,20,40;COUNT=100",
                                 "20260601T224317",
                                 false,
                                 {2026, 6, 2},
                                 {2026, 6, 2}},
                      WindowCase{"FREQ=MINUTELY;INTERVAL=11;BYMONTH=6;BYHOUR=23",
                                 "20260529T224317",
                                 true,
                                 {2026, 6, 1},
                                 {2026, 6, 3}},
                      WindowCase{"FREQ=HOURLY;BYDAY=TU;BYMINUTE=0,30",
                                 "20260601T224317",
                                 true,
                                 {2026, 6, 2},
                                 {2026, 6, 2}},
                      WindowCase{"FREQ=HOURLY;INTERVAL=5;BYMONTHDAY=1,2;BYMINUTE=10;BYSECOND=5",
                                 "20260520T224317",
                                 false,
                                 {2026, 6, 1},
                                 {2026, 6, 2}},
                      WindowCase{"FREQ=HOURLY;BYHOUR=9,17;BYDAY=TU",
                                 "20260601T224317",
                                 true,
                                 {2026, 6, 2},
                                 {2026, 6, 2}},
                      WindowCase{"FREQ=HOURLY;INTERVAL=3;BYMONTH=6;COUNT=20",
                                 "20260530T224317",
                                 false,
                                 {2026, 6, 1},
                                 {2026, 6, 2}}));

// Random rules of seconds and minutes with BYHOUR, BYMINUTE and BYSECOND (each in order),
// INTERVAL, day parts, COUNT and UNTIL, from a random time of the day before the range, in
// Berlin, in UTC and floating, against the walk from the start.
TEST_F(RuleWalkTest, RandomRulesInWindowsAsAWalkFromTheStart) {
  std::mt19937 random(26);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // Makes one BY part of one to three values below `max`. The set sorts them and drops duplicates:
  // draws of 17, 9 and 9 for BYHOUR give `;BYHOUR=9,17`.
  auto values = [&](const char* name, int max) {
    std::set<int> chosen;
    for (int k = 1 + pick(3); k > 0; --k) chosen.insert(pick(max));
    std::string part = std::string(";") + name + "=";
    for (int v : chosen) part += std::to_string(v) + ",";
    // Takes off the last comma. At least one value was drawn, so the `=` is never what goes.
    part.pop_back();
    return part;
  };
  icaltimezone* berlin = icaltimezone_get_builtin_timezone("Europe/Berlin");
  for (int i = 0; i < 40; ++i) {
    std::string text = pick(2) == 0 ? "FREQ=SECONDLY" : "FREQ=MINUTELY";
    // Intervals run from 2 to 91, so for seconds a single step can be longer than a matching
    // minute and pass over it.
    if (pick(2) == 0) text += ";INTERVAL=" + std::to_string(2 + pick(90));
    bool hours = pick(3) != 0;
    if (hours) text += values("BYHOUR", 24);
    // A rule without BYHOUR always gets BYMINUTE, so each rule limits its hours or its minutes.
    if (!hours || pick(2) == 0) text += values("BYMINUTE", 60);
    if (pick(3) == 0) text += values("BYSECOND", 60);
    // Holds both the start's Monday and the Tuesday of the range. The month days below hold the
    // 1st and 2nd too, so neither part empties the range.
    if (pick(3) == 0) text += ";BYDAY=MO,TU,TH";
    if (pick(5) == 0) text += ";BYMONTHDAY=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16";
    if (pick(5) == 0) {
      text += ";COUNT=" + std::to_string(1 + pick(3000));
    } else if (pick(5) == 0) {
      // The hour runs from 10 to 22, always two digits, so the text stays a valid time and the
      // rule ends within the day of the range.
      text += ";UNTIL=20260602T" + std::to_string(10 + pick(13)) + "0000";
    }
    icalrecurrencetype rule = icalrecurrencetype_from_string(text.c_str());
    // Unlike the first random test, a refused text is a failure here, as the parts are built to be
    // valid for both frequencies.
    ASSERT_NE(rule.freq, ICAL_NO_RECURRENCE) << text;
    icaltimetype start = icaltime_null_time();
    start.year = 2026;
    start.month = 6;
    start.day = 1;
    start.hour = pick(24);
    start.minute = pick(60);
    start.second = pick(60);
    int kind = pick(3);
    if (kind == 0) start.zone = berlin;
    if (kind == 1) start.zone = icaltimezone_get_utc_timezone();
    RuleWalk walk = WalkOf(start, {2026, 6, 2}, {2026, 6, 2}, 1 + pick(2) * 20000);
    RuleOccurrences walked = WalkRule(rule, start, walk);
    EXPECT_FALSE(walked.cut) << text;
    EXPECT_EQ(Text(walked.starts), Text(WalkFromTheStart(rule, start, walk)))
        << text << " from " << icaltime_as_ical_string(start) << " zone " << kind;
  }
}

// Rules that would take hours from their start take no time from the range; a counted rule
// with BY parts is given up after its step limit instead of running for hours.
TEST_F(RuleWalkTest, EndlessRulesAreWalkedOnlyOverTheRange) {
  // An `expected` of 845 means the walk filled its limit; smaller numbers are the whole range.
  // Every 7 minutes in a day of 1440 gives 206, every 7 seconds in June's 60 matching minutes
  // (3600 seconds) gives 514, and one a hour for 30 days gives 720. The counted rule of December
  // is cut on its first day, since 73,200 seconds are only 20 hours and 20 minutes.
  struct Case {
    const char* rule;
    int startYear;
    Day first, last;
    size_t expected;  // occurrences kept
    bool cut;
  } cases[] = {
      {"FREQ=SECONDLY", 2026, {2026, 1, 1}, {2026, 12, 31}, 845, false},
      {"FREQ=MINUTELY", 1900, {2026, 6, 1}, {2026, 6, 7}, 845, false},
      {"FREQ=SECONDLY", 1900, {2078, 12, 1}, {2078, 12, 31}, 845, false},
      {"FREQ=SECONDLY;COUNT=2000000000", 1970, {2026, 6, 1}, {2026, 6, 1}, 845, false},
      {"FREQ=MINUTELY;INTERVAL=7;COUNT=20000000", 1990, {2026, 6, 1}, {2026, 6, 1}, 206, false},
      {"FREQ=MINUTELY;COUNT=60", 1990, {2026, 6, 1}, {2026, 6, 1}, 0, false},
      {"FREQ=MONTHLY;COUNT=2000", 1900, {2026, 6, 1}, {2026, 6, 30}, 1, false},
      {"FREQ=SECONDLY;BYMONTH=12;COUNT=2000000000", 1990, {2026, 6, 1}, {2026, 6, 1}, 0, true},
      // Ten rules like this one took 99 s for a month; libical walks them second by second.
      {"FREQ=SECONDLY;BYDAY=MO,TU,WE,TH,FR,SA,SU;BYHOUR=9;BYMINUTE=0",
       1900,
       {2026, 1, 1},
       {2026, 12, 31},
       845,
       false},
      {"FREQ=SECONDLY;INTERVAL=7;BYMONTH=6;BYHOUR=9,17;BYMINUTE=0",
       1900,
       {2026, 1, 1},
       {2026, 12, 31},
       514,
       false},
      {"FREQ=MINUTELY;BYDAY=TU;BYHOUR=9", 1900, {2026, 1, 1}, {2026, 12, 31}, 845, false},
      {"FREQ=SECONDLY;BYHOUR=9;BYMINUTE=0;BYSETPOS=-1",
       1900,
       {2026, 1, 1},
       {2026, 12, 31},
       845,
       false},
      {"FREQ=SECONDLY;BYMINUTE=0;BYSECOND=0", 1900, {2026, 6, 1}, {2026, 6, 30}, 720, false},
      // libical never matches a day counted from the end in a rule of minutes: it walks
      // every minute up to the year 2582.
      {"FREQ=MINUTELY;BYMONTHDAY=-1;BYHOUR=1", 1900, {2026, 6, 1}, {2026, 6, 30}, 0, false},
      {"FREQ=HOURLY;BYDAY=-1MO", 1900, {2026, 6, 1}, {2026, 6, 30}, 0, false},
  };
  icaltimezone* berlin = icaltimezone_get_builtin_timezone("Europe/Berlin");
  for (const Case& c : cases) {
    icaltimetype start = icaltime_null_time();
    start.year = c.startYear;
    start.month = 1;
    start.day = 1;
    start.zone = berlin;
    RuleWalk walk = WalkOf(start, c.first, c.last, 845);
    auto began = std::chrono::steady_clock::now();
    RuleOccurrences walked = WalkRule(icalrecurrencetype_from_string(c.rule), start, walk);
    // The time is only recorded with the result, not compared with a limit, so a busy machine
    // cannot fail the test.
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_EQ(walked.starts.size(), c.expected) << c.rule;
    EXPECT_EQ(walked.cut, c.cut) << c.rule;
    // `front()` of an empty vector is undefined, and some cases expect none. The check itself
    // catches a walk that keeps the right number of occurrences but begins before the range.
    if (!walked.starts.empty()) {
      EXPECT_TRUE(walk.reaches(walked.starts.front())) << c.rule;
    }
    RecordProperty(c.rule, std::to_string(seconds));
  }
}

// A yearly rule of every second of every week, from 1900 in Berlin: the walk over one day of
// 2026 keeps the table's 845 from its first second; with COUNT it is given up at the step
// limit, never walked second by second for years.
TEST_F(RuleWalkTest, EverySecondOfTheWeeksIsWalkedOnlyOverTheRange) {
  auto list = [](const char* name, int from, int to) {
    std::string part = std::string(";") + name + "=";
    for (int v = from; v <= to; ++v) part += std::to_string(v) + (v < to ? "," : "");
    return part;
  };
  // The rule has no BYDAY, so `WithWeekdayOfWeeks` gives it the weekday of the start, and it holds
  // all 86,400 seconds of that day in each week.
  const std::string every = "FREQ=YEARLY" + list("BYWEEKNO", 1, 53) + list("BYHOUR", 0, 23) +
                            list("BYMINUTE", 0, 59) + list("BYSECOND", 0, 59);
  // 1 January 1900 was a Monday, as is 1 June 2026. A start on another weekday would leave the
  // range empty. With COUNT, the 73,200 steps run out within this first Monday.
  icaltimetype start = icaltime_from_string("19000101T000000");
  start.zone = icaltimezone_get_builtin_timezone("Europe/Berlin");
  for (const auto& [text, kept, cut] : {std::tuple<std::string, size_t, bool>{every, 845, false},
                                        {every + ";COUNT=2000000000", 0, true}}) {
    icalrecurrencetype rule = icalrecurrencetype_from_string(text.c_str());
    ASSERT_NE(rule.freq, ICAL_NO_RECURRENCE);
    RuleWalk walk = WalkOf(start, {2026, 6, 1}, {2026, 6, 1}, 845);
    RuleOccurrences walked = WalkRule(rule, start, walk);
    EXPECT_EQ(walked.starts.size(), kept) << text;
    EXPECT_EQ(walked.cut, cut) << text;
    if (!walked.starts.empty()) {
      // The number alone would also be 845 for a walk that began later in the day, so the first
      // occurrence must be midnight.
      EXPECT_STREQ(icaltime_as_ical_string(walked.starts.front()), "20260601T000000");
    }
  }
}

}  // namespace
}  // namespace solmek
