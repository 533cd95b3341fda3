// The week walk: yearly rules of week numbers across New Year, against the walk from the start.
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

#include "report/ics/rule_walk.h"
#include "tests/support/rule_walk_checks.h"

namespace solmek {
namespace {
using rule_walk_test::Day;
using rule_walk_test::LocalDay;
using rule_walk_test::Text;
using rule_walk_test::WalkOf;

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
}  // namespace
}  // namespace solmek
