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

namespace solmek {
namespace {

struct Day {
  int year, month, day;
  auto operator<=>(const Day&) const = default;
};

// The day of an occurrence on the machine's clock: zoned times through TZ, others as they stand.
Day LocalDay(const icaltimetype& t) {
  if (t.is_date || t.zone == nullptr) return Day{t.year, t.month, t.day};
  std::time_t moment = icaltime_as_timet_with_zone(t, t.zone);
  std::tm local{};
  localtime_r(&moment, &local);
  return Day{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// A walk of the range `first`..`last` for an occurrence of one day.
RuleWalk WalkOf(const icaltimetype& start, Day first, Day last, size_t keep) {
  std::tm firstDay{};
  firstDay.tm_year = first.year - 1900;
  firstDay.tm_mon = first.month - 1;
  firstDay.tm_mday = first.day;
  RuleWalk walk;
  walk.from = WalkStart(start, firstDay, 1);
  walk.reaches = [first, last](const icaltimetype& t) {
    Day d = LocalDay(t);
    return first <= d && d <= last;
  };
  walk.pastRange = [last](const icaltimetype& t) { return last < LocalDay(t); };
  walk.keep = keep;
  return walk;
}

// How the reader walked every rule before: from its start, every occurrence looked at (a
// start that libical hands out twice counted once).
std::vector<icaltimetype> WalkFromTheStart(const icalrecurrencetype& rule,
                                           const icaltimetype& start, const RuleWalk& walk) {
  std::vector<icaltimetype> found;
  icalrecur_iterator* it = icalrecur_iterator_new(rule, start);
  icaltimetype previous = icaltime_null_time();
  for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
       t = icalrecur_iterator_next(it)) {
    t.zone = start.zone;
    if (walk.pastRange(t)) break;
    if (!icaltime_is_null_time(previous) && icaltime_compare(t, previous) < 0) break;
    if (!icaltime_is_null_time(previous) && icaltime_compare(t, previous) == 0) continue;
    previous = t;
    if (walk.reaches(t)) found.push_back(t);
    if (found.size() >= walk.keep) break;
  }
  icalrecur_iterator_free(it);
  return found;
}

std::string Text(const std::vector<icaltimetype>& times) {
  std::string text;
  for (const icaltimetype& t : times) {
    text += icaltime_as_ical_string(t);
    text += ' ';
  }
  return text;
}

class RuleWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }
  void TearDown() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

// Random rules of every frequency, with and without BY parts, COUNT and UNTIL, starting in
// zones, in UTC, floating and as dates, against the walk from the start.
TEST_F(RuleWalkTest, SameOccurrencesAsAWalkFromTheStart) {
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
  const char* freqs[] = {"SECONDLY", "MINUTELY", "HOURLY", "DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
  icaltimezone* berlin = icaltimezone_get_builtin_timezone("Europe/Berlin");
  icaltimezone* newYork = icaltimezone_get_builtin_timezone("America/New_York");
  std::mt19937 random(20);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int cases = 0;
  for (int i = 0; i < 250; ++i) {
    int freq = pick(7);
    std::string text = std::string("FREQ=") + freqs[freq];
    if (pick(3) == 0) text += ";INTERVAL=" + std::to_string(2 + pick(3));
    // Rules of seconds, minutes and hours take parts that match within days: the walk from
    // the start in libical steps through every second of the days that do not match.
    if (freq <= 2) {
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
    if (counted) text += ";COUNT=" + std::to_string(1 + pick(freq <= 2 ? 400 : 4000));
    if (!counted && pick(4) == 0) text += ";UNTIL=2026" + std::to_string(10 + pick(3)) + "15";
    icalrecurrencetype rule = icalrecurrencetype_from_string(text.c_str());
    if (rule.freq == ICAL_NO_RECURRENCE) continue;

    // Sub-daily rules start a few days before the range, the others years before.
    Day first{2026, 1 + pick(12), 1 + pick(28)};
    icaltimetype start = icaltime_null_time();
    start.year = freq <= 2 ? first.year : 1990 + pick(36);
    start.month = freq <= 2 ? first.month : 1 + pick(12);
    start.day = freq <= 2 ? std::max(1, first.day - pick(3))
                          : 1 + pick(icaltime_days_in_month(start.month, start.year));
    start.hour = pick(24);
    start.minute = pick(4) * 15;
    int kind = pick(5);
    if (kind == 0) start.zone = berlin;
    if (kind == 1) start.zone = icaltimezone_get_utc_timezone();
    if (kind == 2) start.zone = newYork;
    if (kind == 4 && freq >= 3) {
      start.is_date = 1;
      start.hour = start.minute = 0;
    }
    Day last = first;
    last.day = std::min(28, first.day + (freq <= 1 ? 0 : pick(20)));
    RuleWalk walk = WalkOf(start, first, last, 1 + pick(2) * 200);
    RuleOccurrences walked = WalkRule(rule, start, walk);
    ASSERT_FALSE(walked.cut) << text;
    EXPECT_EQ(Text(walked.starts), Text(WalkFromTheStart(rule, start, walk)))
        << text << " from " << icaltime_as_ical_string(start) << " zone " << kind;
    ++cases;
  }
  EXPECT_GT(cases, 200);
}

// Rules of seconds, minutes and hours that limit their days, hours or minutes, walked in
// windows of a day, an hour or a minute, against the walk from the start (which steps through
// every second between them: the starts lie a day or less before the range).
struct WindowCase {
  const char* rule;
  const char* start;  // floating, or UTC with Z; in Berlin when `zoned`
  bool zoned;
  Day first, last;
};

class RuleWalkInWindows : public RuleWalkTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(RuleWalkInWindows, SameOccurrencesAsAWalkFromTheStart) {
  const WindowCase& c = GetParam();
  icalrecurrencetype rule = icalrecurrencetype_from_string(c.rule);
  ASSERT_NE(rule.freq, ICAL_NO_RECURRENCE) << c.rule;
  icaltimetype start = icaltime_from_string(c.start);
  if (c.zoned) start.zone = icaltimezone_get_builtin_timezone("Europe/Berlin");
  RuleWalk walk = WalkOf(start, c.first, c.last, 20000);
  RuleOccurrences walked = WalkRule(rule, start, walk);
  std::vector<icaltimetype> expected = WalkFromTheStart(rule, start, walk);
  EXPECT_FALSE(walked.cut);
  EXPECT_FALSE(expected.empty()) << c.rule;
  EXPECT_EQ(walked.starts.size(), expected.size()) << c.rule;
  EXPECT_EQ(Text(walked.starts), Text(expected)) << c.rule;
}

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
  auto values = [&](const char* name, int max) {
    std::set<int> chosen;
    for (int k = 1 + pick(3); k > 0; --k) chosen.insert(pick(max));
    std::string part = std::string(";") + name + "=";
    for (int v : chosen) part += std::to_string(v) + ",";
    part.pop_back();
    return part;
  };
  icaltimezone* berlin = icaltimezone_get_builtin_timezone("Europe/Berlin");
  for (int i = 0; i < 40; ++i) {
    std::string text = pick(2) == 0 ? "FREQ=SECONDLY" : "FREQ=MINUTELY";
    if (pick(2) == 0) text += ";INTERVAL=" + std::to_string(2 + pick(90));
    bool hours = pick(3) != 0;
    if (hours) text += values("BYHOUR", 24);
    if (!hours || pick(2) == 0) text += values("BYMINUTE", 60);
    if (pick(3) == 0) text += values("BYSECOND", 60);
    if (pick(3) == 0) text += ";BYDAY=MO,TU,TH";
    if (pick(5) == 0) text += ";BYMONTHDAY=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16";
    if (pick(5) == 0) {
      text += ";COUNT=" + std::to_string(1 + pick(3000));
    } else if (pick(5) == 0) {
      text += ";UNTIL=20260602T" + std::to_string(10 + pick(13)) + "0000";
    }
    icalrecurrencetype rule = icalrecurrencetype_from_string(text.c_str());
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
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_EQ(walked.starts.size(), c.expected) << c.rule;
    EXPECT_EQ(walked.cut, c.cut) << c.rule;
    if (!walked.starts.empty()) {
      EXPECT_TRUE(walk.reaches(walked.starts.front())) << c.rule;
    }
    RecordProperty(c.rule, std::to_string(seconds));
  }
}

// Yearly rules of ISO week numbers whose weeks span New Year, worked out by hand: the weeks of
// the rule's year begin on WKST, week 1 is the first with four days of the year and takes
// its days in the previous December, the last week (52, or 53 in 2004, 2009 and 2015) its
// days in the next January; none lies before the start. Each walk over a later range gives
// the same occurrences as the walk from the start, under Berlin's and New York's clocks.
struct WeekCase {
  const char* rule;
  const char* start;  // a date, a floating time, or a Berlin time when `zoned`
  bool zoned;
  Day first, last;
  const char* expected;  // every occurrence of the range, as libical writes them
};

class RuleWalkOfWeeks : public ::testing::TestWithParam<std::tuple<WeekCase, const char*>> {
 protected:
  void SetUp() override {
    setenv("TZ", std::get<1>(GetParam()), 1);
    tzset();
  }
  void TearDown() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

TEST_P(RuleWalkOfWeeks, DaysOfTheWeeksAcrossNewYear) {
  const WeekCase& c = std::get<0>(GetParam());
  icalrecurrencetype rule = icalrecurrencetype_from_string(c.rule);
  ASSERT_NE(rule.freq, ICAL_NO_RECURRENCE) << c.rule;
  icaltimetype start = icaltime_from_string(c.start);
  if (c.zoned) start.zone = icaltimezone_get_builtin_timezone("Europe/Berlin");
  RuleOccurrences walked = WalkRule(rule, start, WalkOf(start, c.first, c.last, 845));
  EXPECT_FALSE(walked.cut);
  EXPECT_EQ(Text(walked.starts), std::string(c.expected) + " ") << c.rule;
  // From each occurrence's day on, the occurrences of that day and later.
  for (const icaltimetype& occurrence : walked.starts) {
    Day from = LocalDay(occurrence);
    RuleOccurrences rest = WalkRule(rule, start, WalkOf(start, from, c.last, 845));
    std::vector<icaltimetype> later;
    for (const icaltimetype& t : walked.starts) {
      if (!(LocalDay(t) < from)) later.push_back(t);
    }
    EXPECT_EQ(Text(rest.starts), Text(later))
        << c.rule << " from " << icaltime_as_ical_string(occurrence);
  }
}

const WeekCase kWeekCases[] = {
    // Week 1 of 2002 is Monday 31 December 2001 to Sunday 6 January, that of 2003 Monday 30
    // December 2002 to Sunday 5 January; 31 December 2001 lies before the start.
    {"FREQ=YEARLY;BYWEEKNO=1;BYDAY=MO,TU,WE,TH,FR,SA,SU",
     "20020101",
     false,
     {2001, 12, 1},
     {2003, 1, 31},
     "20020101 20020102 20020103 20020104 20020105 20020106 20021230 20021231 20030101 "
     "20030102 20030103 20030104 20030105"},
    // Week 1 of 2004 is Monday 29 December 2003 to Sunday 4 January.
    {"FREQ=YEARLY;BYWEEKNO=1;BYDAY=MO,TH",
     "20030102",
     false,
     {2003, 1, 1},
     {2004, 12, 31},
     "20030102 20031229 20040101"},
    // Weeks from Sunday: week 1 of 2003 is 29 December 2002 to Saturday 4 January, of 2004
    // 4 to 10 January (29 December 2003 to 3 January has three days of 2004), of 2005 2 to
    // 8 January.
    {"FREQ=YEARLY;WKST=SU;BYWEEKNO=1;BYDAY=SU,SA",
     "20030101T090000",
     true,
     {2003, 1, 1},
     {2005, 1, 31},
     "20030104T090000 20040104T090000 20040110T090000 20050102T090000 20050108T090000"},
    // The same weeks from Monday: 2004's week 1 begins on 29 December 2003.
    {"FREQ=YEARLY;BYWEEKNO=1;BYDAY=SU,SA",
     "20030101T090000",
     true,
     {2003, 1, 1},
     {2005, 1, 31},
     "20030104T090000 20030105T090000 20040103T090000 20040104T090000 20050108T090000 "
     "20050109T090000"},
    // Weeks from Sunday: 2004 has 52, the last Sunday 26 December to Saturday 1 January 2005;
    // 2005's last is 25 to 31 December.
    {"FREQ=YEARLY;WKST=SU;BYWEEKNO=52;BYDAY=SA",
     "20040101",
     false,
     {2004, 1, 1},
     {2006, 1, 31},
     "20050101 20051231"},
    // Week 53 of 2004 is 27 December to 2 January 2005, of 2009 28 December to 3 January
    // 2010; 2005 to 2008 have none.
    {"FREQ=YEARLY;BYWEEKNO=53;BYDAY=MO,SU",
     "20040101T120000",
     false,
     {2004, 1, 1},
     {2010, 12, 31},
     "20041227T120000 20050102T120000 20091228T120000 20100103T120000"},
    // The last week of 2015 is week 53, 28 December to 3 January 2016; of 2016 week 52, 26
    // December to 1 January 2017 (past the range).
    {"FREQ=YEARLY;BYWEEKNO=-1;BYDAY=FR,SU",
     "20150101T100000",
     true,
     {2015, 1, 1},
     {2016, 12, 31},
     "20160101T100000 20160103T100000 20161230T100000"},
    // COUNT counts the days in December as the year's own: six of 2002, three of 2003.
    {"FREQ=YEARLY;BYWEEKNO=1;BYDAY=MO,TU,WE,TH,FR,SA,SU;COUNT=9",
     "20020101",
     false,
     {2002, 1, 1},
     {2004, 12, 31},
     "20020101 20020102 20020103 20020104 20020105 20020106 20021230 20021231 20030101"},
    // UNTIL ends the walk before Thursday 1 January 2004.
    {"FREQ=YEARLY;BYWEEKNO=1;BYDAY=MO,TH;UNTIL=20031231",
     "20030102",
     false,
     {2003, 1, 1},
     {2005, 12, 31},
     "20030102 20031229"},
    {"FREQ=YEARLY;BYWEEKNO=1;BYDAY=MO,TH;UNTIL=20040101T080000Z",
     "20030102T100000",
     true,
     {2003, 1, 1},
     {2005, 12, 31},
     "20030102T100000 20031229T100000"},
    // BYMONTH keeps only the days of week 1 in December.
    {"FREQ=YEARLY;BYWEEKNO=1;BYMONTH=12;BYDAY=MO,TU,WE,TH,FR,SA,SU",
     "20020101",
     false,
     {2002, 1, 1},
     {2005, 12, 31},
     "20021230 20021231 20031229 20031230 20031231"},
    // Without BYDAY, the start's weekday (Monday) in week 1: 29 December 2003 (the start), 3
    // January 2005, 2 January 2006.
    {"FREQ=YEARLY;BYWEEKNO=1",
     "20031229T080000",
     false,
     {2003, 12, 1},
     {2006, 1, 31},
     "20031229T080000 20050103T080000 20060102T080000"},
    // Every other year from 2002: 2002's Monday of week 1 lies before the start, 2004's is 29
    // December 2003, 2006's 2 January.
    {"FREQ=YEARLY;INTERVAL=2;BYWEEKNO=1;BYDAY=MO",
     "20020101",
     false,
     {2002, 1, 1},
     {2006, 12, 31},
     "20031229 20060102"},
    // COUNT counts each time of the days: twelve in 2002's week 1, three in 2003's.
    {"FREQ=YEARLY;BYWEEKNO=1;BYDAY=MO,TU,WE,TH,FR,SA,SU;BYHOUR=9,12;COUNT=15",
     "20020101T090000",
     false,
     {2002, 1, 1},
     {2004, 12, 31},
     "20020101T090000 20020101T120000 20020102T090000 20020102T120000 20020103T090000 "
     "20020103T120000 20020104T090000 20020104T120000 20020105T090000 20020105T120000 "
     "20020106T090000 20020106T120000 20021230T090000 20021230T120000 20021231T090000"},
    // Hours expand each day: Thursday 1 January 2004 and 6 January 2005.
    {"FREQ=YEARLY;BYWEEKNO=1;BYDAY=TH;BYHOUR=8,18",
     "20031201T080000",
     true,
     {2003, 12, 1},
     {2005, 1, 31},
     "20040101T080000 20040101T180000 20050106T080000 20050106T180000"},
};

void PrintTo(const WeekCase& c, std::ostream* os) { *os << c.rule << " from " << c.start; }

INSTANTIATE_TEST_SUITE_P(Rules, RuleWalkOfWeeks,
                         ::testing::Combine(::testing::ValuesIn(kWeekCases),
                                            ::testing::Values("Europe/Berlin", "America/New_York")),
                         [](const auto& info) {
                           std::string zone = std::get<1>(info.param);
                           return "Rule" + std::to_string(info.index / 2) + "_" +
                                  zone.substr(zone.find('/') + 1);
                         });

// A yearly rule of every second of every week, from 1900 in Berlin: the walk over one day of
// 2026 keeps the table's 845 from its first second; with COUNT it is given up at the step
// limit, never walked second by second for years.
TEST_F(RuleWalkTest, EverySecondOfTheWeeksIsWalkedOnlyOverTheRange) {
  auto list = [](const char* name, int from, int to) {
    std::string part = std::string(";") + name + "=";
    for (int v = from; v <= to; ++v) part += std::to_string(v) + (v < to ? "," : "");
    return part;
  };
  const std::string every = "FREQ=YEARLY" + list("BYWEEKNO", 1, 53) + list("BYHOUR", 0, 23) +
                            list("BYMINUTE", 0, 59) + list("BYSECOND", 0, 59);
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
      EXPECT_STREQ(icaltime_as_ical_string(walked.starts.front()), "20260601T000000");
    }
  }
}

}  // namespace
}  // namespace solmek
