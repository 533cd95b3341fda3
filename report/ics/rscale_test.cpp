// Repeat rules of other calendars than the Gregorian one (RSCALE): their years, months and
// month days are counted in that calendar, the range walk gives what a walk from the start
// gives, and a calendar this build cannot compute is a warning, never a date.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "report/ics/rule_walk.h"
#include "tests/support/ics_test_calendar.h"

namespace solmek {
namespace {

using ics_test::Calendar;
using ics_test::Date;
using ics_test::Entries;
using ics_test::ExpectEntriesInEachZone;
using ics_test::kBerlinZone;
using ics_test::Seen;
using ics_test::UseZone;

constexpr uint16_t kDay = KindDay | FlagRepeat;
constexpr uint16_t kRepeat = KindTimed | FlagRepeat;

std::string AllDay(const std::string& start, const std::string& rule) {
  return Calendar("BEGIN:VEVENT\nUID:f\nDTSTAMP:20130101T000000Z\nDTSTART;VALUE=DATE:" + start +
                  "\nSUMMARY:Fest\nRRULE:" + rule + "\nEND:VEVENT\n");
}

// The dates of the entries, "mm/dd/yy".
std::vector<std::string> Days(AppointmentTable& table) {
  std::vector<std::string> days;
  for (const Seen& s : Entries(table)) days.push_back(s.when.substr(0, 8));
  return days;
}

struct ScaleCase {
  const char* rule;
  const char* start;  // DTSTART, a date
  DayNumber begin, end;
  std::vector<std::string> days;  // the entries' dates
};

// Dates worked out by hand from the calendars: Chinese New Year 2013-2017 on 10 February,
// 31 January, 19 February, 8 February, 28 January; the Ethiopic year begins on 11 September,
// on 12 September before a Gregorian leap year, its 13th month Pagume the five (six in
// Ethiopic 2007) days before; Rosh Hashanah 5774-5777 on 5 September 2013, 25 September 2014,
// 14 September 2015, 3 October 2016, of 5780 on 30 September 2019; 30 Adar I 5774 and 5776 (leap
// years) on 2 March 2014 and 10 March 2016, 1 Nisan 5775 and 5777 on 21 March 2015 and 28 March
// 2017, 30 Shevat 5775 and 5777 on 19 February 2015 and 26 February 2017.
const ScaleCase kScaleCases[] = {
    {"RSCALE=CHINESE;FREQ=YEARLY",
     "20130210",
     Date(1, 1, 2013),
     Date(12, 31, 2016),
     {"02/10/13", "01/31/14", "02/19/15", "02/08/16"}},
    // The range begins long after the start.
    {"RSCALE=CHINESE;FREQ=YEARLY",
     "20130210",
     Date(1, 1, 2015),
     Date(12, 31, 2017),
     {"02/19/15", "02/08/16", "01/28/17"}},
    {"RSCALE=chinese;FREQ=YEARLY;COUNT=3",
     "20130210",
     Date(1, 1, 2014),
     Date(12, 31, 2017),
     {"01/31/14", "02/19/15"}},
    {"RSCALE=CHINESE;FREQ=YEARLY;UNTIL=20150301",
     "20130210",
     Date(1, 1, 2014),
     Date(12, 31, 2017),
     {"01/31/14", "02/19/15"}},
    // Every other (third) year from the start's year.
    {"RSCALE=CHINESE;FREQ=YEARLY;INTERVAL=2",
     "20130210",
     Date(1, 1, 2013),
     Date(12, 31, 2017),
     {"02/10/13", "02/19/15", "01/28/17"}},
    {"RSCALE=CHINESE;FREQ=YEARLY;INTERVAL=2",
     "20130210",
     Date(1, 1, 2016),
     Date(12, 31, 2017),
     {"01/28/17"}},
    {"RSCALE=CHINESE;FREQ=YEARLY;INTERVAL=2;COUNT=2",
     "20130210",
     Date(1, 1, 2014),
     Date(12, 31, 2019),
     {"02/19/15"}},
    {"RSCALE=HEBREW;FREQ=YEARLY;INTERVAL=3",
     "20130905",
     Date(1, 1, 2014),
     Date(12, 31, 2020),
     {"10/03/16", "09/30/19"}},
    {"RSCALE=ETHIOPIC;FREQ=MONTHLY;BYMONTH=13",
     "20130906",
     Date(1, 1, 2013),
     Date(12, 31, 2015),
     {"09/06/13", "09/06/14", "09/06/15"}},
    {"RSCALE=ETHIOPIC;FREQ=YEARLY;BYMONTH=13;BYMONTHDAY=-1",
     "20130910",
     Date(1, 1, 2014),
     Date(12, 31, 2016),
     {"09/10/14", "09/11/15", "09/10/16"}},
    {"RSCALE=HEBREW;FREQ=YEARLY",
     "20130905",
     Date(1, 1, 2014),
     Date(12, 31, 2016),
     {"09/25/14", "09/14/15", "10/03/16"}},
    // The leap month Adar I with SKIP: the day after (1 Nisan), the day before (30 Shevat) or
    // none in common years.
    {"RSCALE=HEBREW;FREQ=YEARLY;BYMONTH=5L;BYMONTHDAY=30;SKIP=FORWARD",
     "20140302",
     Date(1, 1, 2014),
     Date(12, 31, 2017),
     {"03/02/14", "03/21/15", "03/10/16", "03/28/17"}},
    {"RSCALE=HEBREW;FREQ=YEARLY;BYMONTH=5L;BYMONTHDAY=30;SKIP=BACKWARD",
     "20140302",
     Date(1, 1, 2015),
     Date(12, 31, 2017),
     {"02/19/15", "03/10/16", "02/26/17"}},
    {"RSCALE=HEBREW;FREQ=YEARLY;BYMONTH=5L;BYMONTHDAY=30",
     "20140302",
     Date(1, 1, 2014),
     Date(12, 31, 2017),
     {"03/02/14", "03/10/16"}},
    // The Chinese leap sixth month (2017 and 2025 have one; 2020 and 2023 an earlier leap
    // month): in the years without it the seventh month (FORWARD), the sixth (BACKWARD), or
    // none. The months of 2018-2025 begin, by their Ghost Festivals (the 15th of the seventh
    // month) and Dragon Boat days: seventh on 11 August 2018, 1 August 2019, 19 August 2020,
    // 8 August 2021, 29 July 2022, 16 August 2023, 4 August 2024; sixth on 21 July 2020,
    // 10 July 2021, 29 June 2022, 18 July 2023; leap sixth on 23 July 2017, 25 July 2025.
    {"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=6L;BYMONTHDAY=1;SKIP=FORWARD",
     "20170723",
     Date(1, 1, 2018),
     Date(12, 31, 2025),
     {"08/11/18", "08/01/19", "08/19/20", "08/08/21", "07/29/22", "08/16/23", "08/04/24",
      "07/25/25"}},
    {"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=6L;BYMONTHDAY=1;SKIP=BACKWARD",
     "20170723",
     Date(1, 1, 2020),
     Date(12, 31, 2023),
     {"07/21/20", "07/10/21", "06/29/22", "07/18/23"}},
    {"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=6L;BYMONTHDAY=1",
     "20170723",
     Date(1, 1, 2017),
     Date(12, 31, 2025),
     {"07/23/17", "07/25/25"}},
    // The Gregorian calendar with SKIP: 29 February and the 31st.
    {"RSCALE=GREGORIAN;FREQ=YEARLY;SKIP=FORWARD",
     "20160229",
     Date(1, 1, 2017),
     Date(12, 31, 2020),
     {"03/01/17", "03/01/18", "03/01/19", "02/29/20"}},
    {"RSCALE=GREGORIAN;FREQ=MONTHLY;SKIP=BACKWARD",
     "20150131",
     Date(2, 1, 2015),
     Date(4, 30, 2015),
     {"02/28/15", "03/31/15", "04/30/15"}},
    // A rule of days falls on the same days in every calendar.
    {"RSCALE=CHINESE;FREQ=DAILY;COUNT=3",
     "20130210",
     Date(1, 1, 2013),
     Date(12, 31, 2013),
     {"02/10/13", "02/11/13", "02/12/13"}},
};

TEST(IcsRscale, OccurrencesCountedInTheRulesCalendar) {
  for (const char* zone : {"Europe/Berlin", "America/New_York"}) {
    UseZone(zone);
    for (const ScaleCase& c : kScaleCases) {
      ICalendarSettings settings;
      settings.beginDate = c.begin;
      settings.endDate = c.end;
      AppointmentTable table;
      ICalendarResult r = ReadICalendar(AllDay(c.start, c.rule), settings, table);
      EXPECT_FALSE(r.problem) << c.rule << ": " << *r.problem;
      EXPECT_TRUE(r.warnings.empty()) << c.rule;
      EXPECT_EQ(Days(table), c.days) << c.rule << " from " << c.start << " in " << zone;
      for (const Seen& s : Entries(table)) EXPECT_EQ(s.kind, kDay) << c.rule;
    }
  }
  UseZone("UTC");
}

// A timed event of a zone keeps its clock time on each Chinese New Year, on both clocks.
TEST(IcsRscale, TimedOccurrencesInAZone) {
  std::string ics = Calendar(std::string(kBerlinZone) +
                             "BEGIN:VEVENT\nUID:t\nDTSTART;TZID=Europe/Berlin:20130210T100000\n"
                             "SUMMARY:New Year\nRRULE:RSCALE=CHINESE;FREQ=YEARLY\nEND:VEVENT\n");
  ExpectEntriesInEachZone(ics, Date(1, 1, 2014), Date(12, 31, 2016),
                          {{"Europe/Berlin",
                            {{kRepeat, "01/31/14 10:00:56", "New Year"},
                             {kRepeat, "02/19/15 10:00:56", "New Year"},
                             {kRepeat, "02/08/16 10:00:56", "New Year"}}},
                           {"America/New_York",
                            {{kRepeat, "01/31/14 04:00:56", "New Year"},
                             {kRepeat, "02/19/15 04:00:56", "New Year"},
                             {kRepeat, "02/08/16 04:00:56", "New Year"}}}});
}

// A calendar that the build cannot compute: one warning naming it for all its rules, its
// events on their DTSTART alone, and the other rules of the file as before.
TEST(IcsRscale, UnknownCalendarIsAWarningAndNoDates) {
  std::string ics = Calendar(
      "BEGIN:VEVENT\nUID:m\nDTSTART;VALUE=DATE:20130906\nSUMMARY:Mars\n"
      "RRULE:RSCALE=MARTIAN;FREQ=YEARLY\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:n\nDTSTART;VALUE=DATE:20130910\nSUMMARY:Mars again\n"
      "RRULE:RSCALE=MARTIAN;FREQ=MONTHLY\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:g\nDTSTART;VALUE=DATE:20130907\nSUMMARY:Earth\n"
      "RRULE:FREQ=YEARLY;COUNT=2\nEND:VEVENT\n");
  for (const char* zone : {"Europe/Berlin", "America/New_York"}) {
    UseZone(zone);
    ICalendarSettings settings;
    settings.beginDate = Date(1, 1, 2013);
    settings.endDate = Date(12, 31, 2015);
    AppointmentTable table;
    ICalendarResult r = ReadICalendar(ics, settings, table);
    EXPECT_FALSE(r.problem);
    EXPECT_EQ(r.warnings, std::vector<std::string>{"  *** Warning: - Unknown Calendar Scale "
                                                   "MARTIAN, its repeats left out"});
    std::vector<Seen> expected = {{kDay, "09/06/13 00:00:00", "Mars"},
                                  {kDay, "09/07/13 00:00:00", "Earth"},
                                  {kDay, "09/10/13 00:00:00", "Mars again"},
                                  {kDay, "09/07/14 00:00:00", "Earth"}};
    EXPECT_EQ(Entries(table), expected) << zone;
  }
  UseZone("UTC");
}

// The walk that begins at the range gives what libical's walk from the rule's start gives
// there, for rules of several calendars, with and without COUNT, UNTIL and a monthly
// INTERVAL (libical's yearly INTERVAL in these calendars is a year late: the table above).
TEST(IcsRscale, RangeWalkSameAsAWalkFromTheStart) {
  const char* rules[] = {
      "RSCALE=CHINESE;FREQ=YEARLY",
      "RSCALE=CHINESE;FREQ=MONTHLY;INTERVAL=5",
      "RSCALE=CHINESE;FREQ=MONTHLY;BYDAY=1SU",
      "RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=1;BYMONTHDAY=1,15",
      "RSCALE=CHINESE;FREQ=YEARLY;COUNT=9",
      "RSCALE=CHINESE;FREQ=YEARLY;UNTIL=20300101",
      "RSCALE=ETHIOPIC;FREQ=WEEKLY;BYMONTH=13",
      "RSCALE=ETHIOPIC;FREQ=DAILY;BYMONTHDAY=1",
      "RSCALE=ETHIOPIC;FREQ=MONTHLY;BYMONTH=13",
      "RSCALE=ETHIOPIC;FREQ=MONTHLY;BYMONTHDAY=-1",
      "RSCALE=HEBREW;FREQ=YEARLY;BYMONTH=5L;BYMONTHDAY=30;SKIP=FORWARD",
      "RSCALE=HEBREW;FREQ=YEARLY;BYMONTH=5L;BYMONTHDAY=8;SKIP=BACKWARD",
      "RSCALE=HEBREW;FREQ=MONTHLY;BYMONTHDAY=30;SKIP=BACKWARD;COUNT=40",
      "RSCALE=ISLAMIC-CIVIL;FREQ=YEARLY",
  };
  // ICU's Chinese calendar takes some milliseconds a day: few starts and short ranges.
  const char* starts[] = {"20130210", "20140330T100000"};
  struct Range {
    int year, month, day;
  };
  const Range froms[] = {{2015, 1, 1}, {2019, 6, 15}};
  UseZone("Europe/Berlin");
  for (const char* text : rules) {
    icalrecurrencetype rule = icalrecurrencetype_from_string(text);
    for (const char* startText : starts) {
      icaltimetype start = icaltime_from_string(startText);
      for (const Range& from : froms) {
        std::tm firstDay{};
        firstDay.tm_year = from.year - 1900;
        firstDay.tm_mon = from.month - 1;
        firstDay.tm_mday = from.day;
        auto number = [](const icaltimetype& t) { return t.year * 10000 + t.month * 100 + t.day; };
        const int first = from.year * 10000 + from.month * 100 + from.day;
        const int last = first + 20000;  // two years
        RuleWalk walk;
        walk.from = WalkStart(start, firstDay, 1);
        walk.reaches = [&](const icaltimetype& t) { return number(t) >= first; };
        walk.pastRange = [&](const icaltimetype& t) { return number(t) > last; };
        walk.keep = 1000;
        std::vector<std::string> ranged;
        for (const icaltimetype& t : WalkRule(rule, start, walk).starts) {
          ranged.emplace_back(icaltime_as_ical_string(t));
        }
        std::vector<std::string> whole;
        icalrecur_iterator* it = icalrecur_iterator_new(rule, start);
        ASSERT_NE(it, nullptr) << text;
        for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
             t = icalrecur_iterator_next(it)) {
          if (walk.pastRange(t)) break;
          if (walk.reaches(t)) whole.emplace_back(icaltime_as_ical_string(t));
        }
        icalrecur_iterator_free(it);
        EXPECT_EQ(ranged, whole) << text << " from " << startText << ", range from " << first;
      }
    }
    std::free(rule.rscale);  // the parser's copy of the name
  }
  UseZone("UTC");
}

}  // namespace
}  // namespace solmek
