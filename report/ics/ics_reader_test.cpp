#include "report/ics/ics_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/cp437.h"
#include "platform/picture.h"
#include "report/ics/content_lines.h"
#include "tests/support/ics_test_calendar.h"

namespace solmek {
namespace {

using ics_test::Calendar;
using ics_test::Date;
using ics_test::Entries;
using ics_test::ExpectEntriesInEachZone;
using ics_test::kBerlinZone;
using ics_test::kNewYorkZone;
using ics_test::Seen;
using ics_test::UseZone;
using ics_test::ZoneCase;

// Every test runs on a machine clock in Berlin, unless it sets another zone.
class IcsReader : public ::testing::Test {
 protected:
  void SetUp() override { UseZone("Europe/Berlin"); }
  void TearDown() override { UseZone("UTC"); }

  ICalendarResult Read(const std::string& ics, DayNumber begin, DayNumber end) {
    settings.beginDate = begin;
    settings.endDate = end;
    return ReadICalendar(ics, settings, table);
  }

  ICalendarSettings settings;
  AppointmentTable table;
};

TEST(IcsMark, FirstBytes) {
  struct Case {
    std::string_view bytes;
    bool ics;
  } cases[] = {
      {"BEGIN:VCALENDAR\r\n", true},
      {"\xEF\xBB\xBF"
       "BEGIN:VCALENDAR\r\n",
       true},
      {"BEGIN:VCALENDAR", true},
      {"BEGIN:VCALENDA", false},
      {"\xEF\xBB"
       "BEGIN:VCALENDAR",
       false},
      {" BEGIN:VCALENDAR", false},
      {"BEGIN:VEVENT", false},
      {"", false},
      {std::string_view("\x10\x00\x00\x00", 4), false},  // an appointment file's header block
  };
  for (const Case& c : cases) EXPECT_EQ(LooksLikeICalendar(c.bytes), c.ics) << c.bytes;
}

TEST_F(IcsReader, WeeklyRuleWithExceptionAndMovedOccurrence) {
  std::string ics = Calendar(std::string(kBerlinZone) +
                             "BEGIN:VEVENT\n"
                             "UID:team@example.org\n"
                             "DTSTART;TZID=Europe/Berlin:20261130T090000\n"
                             "RRULE:FREQ=WEEKLY;COUNT=5\n"
                             "EXDATE;TZID=Europe/Berlin:20261207T090000\n"
                             "SUMMARY:Team meeting\n"
                             "END:VEVENT\n"
                             "BEGIN:VEVENT\n"
                             "UID:team@example.org\n"
                             "RECURRENCE-ID;TZID=Europe/Berlin:20261214T090000\n"
                             "DTSTART;TZID=Europe/Berlin:20261215T143000\n"
                             "SUMMARY:Team meeting (moved)\n"
                             "END:VEVENT\n");
  ICalendarResult r = Read(ics, Date(12, 1, 2026), Date(12, 31, 2026));
  EXPECT_FALSE(r.problem) << *r.problem;
  const uint16_t kRepeat = KindTimed | FlagRepeat;
  // 11/30 lies before the range, 12/07 is excepted, 12/14 moved to 12/15, 12/28 the fifth.
  std::vector<Seen> expected{
      {kRepeat, "12/15/26 14:30:56", "Team meeting (moved)"},
      {kRepeat, "12/21/26 09:00:56", "Team meeting"},
      {kRepeat, "12/28/26 09:00:56", "Team meeting"},
  };
  EXPECT_EQ(Entries(table), expected);
  EXPECT_EQ(table.At(1).text.size(), 65u);
}

TEST_F(IcsReader, TimesFollowTheMachineZone) {
  std::string ics = Calendar(
      "BEGIN:VEVENT\nUID:a\nDTSTART:20261214T090000Z\nSUMMARY:Call\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:b\nDTSTART:20261214T090000\nSUMMARY:Floating\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:c\nDTSTART:20261214T233000Z\nSUMMARY:Late call\nEND:VEVENT\n");
  Read(ics, Date(12, 14, 2026), Date(12, 15, 2026));
  std::vector<Seen> expected{
      {KindTimed, "12/14/26 09:00:56", "Floating"},
      {KindTimed, "12/14/26 10:00:56", "Call"},
      {KindTimed, "12/15/26 00:30:56", "Late call"},  // the next day on a Berlin clock
  };
  EXPECT_EQ(Entries(table), expected);

  UseZone("America/New_York");
  AppointmentTable there;
  ReadICalendar(ics, settings, there);
  std::vector<Seen> inNewYork{
      {KindTimed, "12/14/26 04:00:56", "Call"},
      {KindTimed, "12/14/26 09:00:56", "Floating"},
      {KindTimed, "12/14/26 18:30:56", "Late call"},
  };
  EXPECT_EQ(Entries(there), inNewYork);
}

TEST_F(IcsReader, EventAcrossTimeZoneChanges) {
  // 10:00 in New York, weekly; Berlin leaves summer time on 25 October, New York on
  // 1 November, so for one week the two clocks are five hours apart instead of six.
  std::string ics = Calendar(std::string(kNewYorkZone) +
                             "BEGIN:VEVENT\n"
                             "UID:call@example.org\n"
                             "DTSTART;TZID=America/New_York:20261019T100000\n"
                             "DTEND;TZID=America/New_York:20261019T110000\n"
                             "RRULE:FREQ=WEEKLY;UNTIL=20261103T000000Z\n"
                             "SUMMARY:Call New York\n"
                             "END:VEVENT\n");
  Read(ics, Date(10, 1, 2026), Date(11, 30, 2026));
  const uint16_t kKind = KindTimed | FlagRepeat | FlagEndTime;
  std::vector<Seen> expected{
      {kKind, "10/19/26 16:00:56", "05:00p Call New York"},
      {kKind, "10/26/26 15:00:56", "04:00p Call New York"},
      {kKind, "11/02/26 16:00:56", "05:00p Call New York"},
  };
  EXPECT_EQ(Entries(table), expected);
}

// DTEND in another zone than DTSTART (Android exports end in UTC): the length is the time
// between the two moments, not the difference of their clock readings.
TEST_F(IcsReader, EndInAnotherZone) {
  std::string ics = Calendar(
      "BEGIN:VEVENT\nUID:a\nDTSTART;TZID=Europe/London:20261214T100000\n"
      "DTEND;TZID=Europe/Berlin:20261214T120000\nSUMMARY:London to Berlin\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:b\nDTSTART;TZID=Europe/London:20260615T100000\n"
      "DTEND:20260615T110000Z\nSUMMARY:Summer in London\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:c\nDTSTART;TZID=America/New_York:20261215T090000\n"
      "DTEND;TZID=America/Los_Angeles:20261215T090000\nSUMMARY:Coast to coast\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:d\nDTSTART;TZID=America/New_York:20261216T090000\n"
      "DTEND;TZID=Europe/Berlin:20261216T150000\nSUMMARY:Ends as it starts\nEND:VEVENT\n");
  const uint16_t kEnd = KindTimed | FlagEndTime;
  const std::vector<ZoneCase> cases = {
      {"Europe/Berlin",
       {{kEnd, "06/15/26 11:00:56", "01:00p Summer in London"},
        {kEnd, "12/14/26 11:00:56", "12:00p London to Berlin"},
        {kEnd, "12/15/26 15:00:56", "06:00p Coast to coast"},
        {KindTimed, "12/16/26 15:00:56", "Ends as it starts"}}},
      {"America/New_York",
       {{kEnd, "06/15/26 05:00:56", "07:00a Summer in London"},
        {kEnd, "12/14/26 05:00:56", "06:00a London to Berlin"},
        {kEnd, "12/15/26 09:00:56", "12:00p Coast to coast"},
        {KindTimed, "12/16/26 09:00:56", "Ends as it starts"}}},
  };
  ExpectEntriesInEachZone(ics, Date(6, 1, 2026), Date(12, 31, 2026), cases);
}

// RDATE periods: each instance ends at its own period's end or after its own duration.
TEST_F(IcsReader, RecurrencePeriodsKeepTheirOwnEnds) {
  std::string ics =
      Calendar(std::string(kBerlinZone) +
               "BEGIN:VEVENT\nUID:p\nDTSTART;TZID=Europe/Berlin:20261214T090000\n"
               "DTEND;TZID=Europe/Berlin:20261214T100000\n"
               "RDATE;VALUE=PERIOD;TZID=Europe/Berlin:20261215T140000/20261215T160000,"
               "20261216T140000/PT30M\n"
               "RDATE;VALUE=PERIOD:20261217T130000Z/20261217T150000Z\n"
               "SUMMARY:Workshop\nEND:VEVENT\n");
  const uint16_t kKind = KindTimed | FlagRepeat | FlagEndTime;
  const std::vector<ZoneCase> cases = {
      {"Europe/Berlin",
       {{kKind, "12/14/26 09:00:56", "10:00a Workshop"},
        {kKind, "12/15/26 14:00:56", "04:00p Workshop"},
        {kKind, "12/16/26 14:00:56", "02:30p Workshop"},
        {kKind, "12/17/26 14:00:56", "04:00p Workshop"}}},
      {"America/New_York",
       {{kKind, "12/14/26 03:00:56", "04:00a Workshop"},
        {kKind, "12/15/26 08:00:56", "10:00a Workshop"},
        {kKind, "12/16/26 08:00:56", "08:30a Workshop"},
        {kKind, "12/17/26 08:00:56", "10:00a Workshop"}}},
  };
  ExpectEntriesInEachZone(ics, Date(12, 1, 2026), Date(12, 31, 2026), cases);
}

// A file of the tables below: its range, the reason it gives ("" for none) and its entries on
// a Berlin and on a New York clock.
struct FileCase {
  const char* name;
  std::string ics;
  DayNumber begin;
  DayNumber end;
  std::string problem;
  std::vector<Seen> berlin;
  std::vector<Seen> newYork;
};

void ExpectFileCases(const std::vector<FileCase>& cases) {
  for (const FileCase& c : cases) {
    for (const auto& [zone, expected] :
         {std::pair{"Europe/Berlin", &c.berlin}, std::pair{"America/New_York", &c.newYork}}) {
      UseZone(zone);
      ICalendarSettings settings{.beginDate = c.begin, .endDate = c.end};
      AppointmentTable table;
      ICalendarResult r = ReadICalendar(c.ics, settings, table);
      EXPECT_EQ(r.problem.value_or(""), c.problem) << c.name << ", " << zone;
      EXPECT_EQ(Entries(table), *expected) << c.name << ", " << zone;
    }
  }
  UseZone("UTC");
}

// RDATE periods as exporters write them. A period of dates (not RFC 5545's form, whose periods
// start with a time) is an all-day instance from its first date up to the day before its end
// date, as DTEND of an all-day event, or over the whole days of its duration; a period that
// mixes a date and a time is broken, as any value the parser cannot read. RFC 5545's own
// periods of times end at their end or after their duration, on the next day too.
TEST_F(IcsReader, PeriodsOfDatesAndOfTimes) {
  const uint16_t kDay = KindDay | FlagRepeat;
  const uint16_t kTimed = KindTimed | FlagRepeat | FlagEndTime;
  const std::string kBroken =
      "Can't parse as PERIOD value in RDATE property. Removing entire property: ";
  const std::vector<Seen> datePeriods{
      {kDay, "12/01/26 00:00:00", "Fair"},   {kDay, "12/02/26 00:00:00", "Fair"},
      {kDay, "12/03/26 00:00:00", "Visit"},  {kDay, "12/04/26 00:00:00", "Visit"},
      {kDay, "12/10/26 00:00:00", "Course"}, {kDay, "12/14/26 00:00:00", "Course"},
      {kDay, "12/15/26 00:00:00", "Course"}, {kDay, "12/17/26 00:00:00", "Trip"},
      {kDay, "12/18/26 00:00:00", "Trip"},   {kDay, "12/21/26 00:00:00", "Trip"},
      {kDay, "12/28/26 00:00:00", "Course"}, {kDay, "12/29/26 00:00:00", "Visit"},
      {kDay, "12/30/26 00:00:00", "Visit"},  {kDay, "12/31/26 00:00:00", "Visit"},
  };
  auto withVisit = [&](const char* when, const char* text) {
    std::vector<Seen> all = datePeriods;
    all.insert(all.begin() + 1, Seen{kTimed, when, text});  // after the day's banner
    return all;
  };
  const std::vector<FileCase> cases = {
      {"periods of dates",
       Calendar(
           // The period's own days, not the master's one day.
           "BEGIN:VEVENT\nUID:c\nDTSTART;VALUE=DATE:20261210\nDTEND;VALUE=DATE:20261211\n"
           "RDATE;VALUE=PERIOD:20261214/20261216,20261228/20261228\nSUMMARY:Course\nEND:VEVENT\n"
           // Nor the master's two.
           "BEGIN:VEVENT\nUID:t\nDTSTART;VALUE=DATE:20261217\nDTEND;VALUE=DATE:20261219\n"
           "RDATE;VALUE=PERIOD:20261221/20261222\nSUMMARY:Trip\nEND:VEVENT\n"
           // Begun before the range.
           "BEGIN:VEVENT\nUID:f\nDTSTART;VALUE=DATE:20261120\n"
           "RDATE;VALUE=PERIOD:20261129/20261203\nSUMMARY:Fair\nEND:VEVENT\n"
           // Days of a duration, beside a timed master; the last week cut at the range's end.
           "BEGIN:VEVENT\nUID:v\nDTSTART;TZID=Europe/Berlin:20261201T090000\n"
           "DTEND;TZID=Europe/Berlin:20261201T100000\n"
           "RDATE;VALUE=PERIOD:20261203/P2D,20261229/P1W\nSUMMARY:Visit\nEND:VEVENT\n"),
       Date(12, 1, 2026), Date(12, 31, 2026), "", withVisit("12/01/26 09:00:56", "10:00a Visit"),
       withVisit("12/01/26 03:00:56", "04:00a Visit")},
      {"a period of times ending the next day",
       Calendar("BEGIN:VEVENT\nUID:n\nDTSTART:19970101T090000Z\nDTEND:19970101T100000Z\n"
                "RDATE;VALUE=PERIOD:19970101T180000Z/19970102T070000Z\nSUMMARY:Night shift\n"
                "END:VEVENT\n"),
       Date(1, 1, 1997),
       Date(1, 2, 1997),
       "",
       {{kTimed, "01/01/97 10:00:56", "11:00a Night shift"},
        {kTimed, "01/01/97 19:00:56", "08:00a Night shift"}},
       {{kTimed, "01/01/97 04:00:56", "05:00a Night shift"},
        {kTimed, "01/01/97 13:00:56", "02:00a Night shift"}}},
      {"a period of a time and a duration",
       Calendar("BEGIN:VEVENT\nUID:e\nDTSTART:19970101T090000Z\nDURATION:PT1H\n"
                "RDATE;VALUE=PERIOD:19970101T180000Z/PT5H30M\nSUMMARY:Evening\nEND:VEVENT\n"),
       Date(1, 1, 1997),
       Date(1, 2, 1997),
       "",
       {{kTimed, "01/01/97 10:00:56", "11:00a Evening"},
        {kTimed, "01/01/97 19:00:56", "12:30a Evening"}},
       {{kTimed, "01/01/97 04:00:56", "05:00a Evening"},
        {kTimed, "01/01/97 13:00:56", "06:30p Evening"}}},
      {"a date and a time",
       Calendar("BEGIN:VEVENT\nUID:b\nDTSTART;VALUE=DATE:20261210\n"
                "RDATE;VALUE=PERIOD:20261214/20261216T100000\nSUMMARY:Mixed\nEND:VEVENT\n"),
       Date(12, 1, 2026),
       Date(12, 31, 2026),
       kBroken + "20261214/20261216T100000",
       {{KindDay, "12/10/26 00:00:00", "Mixed"}},
       {{KindDay, "12/10/26 00:00:00", "Mixed"}}},
      {"a time and a date",
       Calendar("BEGIN:VEVENT\nUID:b\nDTSTART:20261210T090000Z\n"
                "RDATE;VALUE=PERIOD:20261214T090000Z/20261216\nSUMMARY:Mixed\nEND:VEVENT\n"),
       Date(12, 1, 2026),
       Date(12, 31, 2026),
       kBroken + "20261214T090000Z/20261216",
       {{KindTimed, "12/10/26 10:00:56", "Mixed"}},
       {{KindTimed, "12/10/26 04:00:56", "Mixed"}}},
      {"a date and hours",
       Calendar("BEGIN:VEVENT\nUID:b\nDTSTART;VALUE=DATE:20261210\n"
                "RDATE;VALUE=PERIOD:20261214/PT5H\nSUMMARY:Hours\nEND:VEVENT\n"),
       Date(12, 1, 2026),
       Date(12, 31, 2026),
       kBroken + "20261214/PT5H",
       {{KindDay, "12/10/26 00:00:00", "Hours"}},
       {{KindDay, "12/10/26 00:00:00", "Hours"}}},
      {"no end, which the parser finds",
       Calendar("BEGIN:VEVENT\nUID:b\nDTSTART;VALUE=DATE:20261210\n"
                "RDATE;VALUE=PERIOD:20261214/\nSUMMARY:Open\nEND:VEVENT\n"),
       Date(12, 1, 2026),
       Date(12, 31, 2026),
       kBroken + "20261214/",
       {{KindDay, "12/10/26 00:00:00", "Open"}},
       {{KindDay, "12/10/26 00:00:00", "Open"}}},
  };
  ExpectFileCases(cases);
}

// A zone of the file only: `offset` east of UTC all year.
std::string FixedZone(std::string_view name, std::string_view offset) {
  std::string text = "BEGIN:VTIMEZONE\nTZID:";
  text += name;
  text += "\nBEGIN:STANDARD\nDTSTART:19700101T000000\nTZOFFSETFROM:";
  text += offset;
  text += "\nTZOFFSETTO:";
  text += offset;
  text += "\nEND:STANDARD\nEND:VTIMEZONE\n";
  return text;
}

// A calendar export pasted into another: the events of the inner VCALENDAR are the outer
// calendar's (an override there moves an instance of the outer one), their zones the inner
// calendar's, then the outer one's, as the library looks them up. A VCALENDAR inside anything
// but a calendar is left out with a warning.
TEST_F(IcsReader, CalendarsNestedInACalendar) {
  const uint16_t kRepeat = KindTimed | FlagRepeat;
  const std::vector<FileCase> cases = {
      {"a calendar inside another",
       Calendar(FixedZone("Office", "+0300") + FixedZone("Depot", "+0200") +
                "BEGIN:VEVENT\nUID:o1\nDTSTART;TZID=Office:20261214T090000\n"
                "SUMMARY:Outer before\nEND:VEVENT\n"
                "BEGIN:VEVENT\nUID:w\nDTSTART:20261214T120000Z\nRRULE:FREQ=DAILY;COUNT=3\n"
                "SUMMARY:Daily\nEND:VEVENT\n"
                "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//pasted//EN\n" +
                FixedZone("Office", "+0500") +
                "BEGIN:VEVENT\nUID:i1\nDTSTART;TZID=Office:20261215T090000\n"
                "SUMMARY:Inner office\nEND:VEVENT\n"
                "BEGIN:VEVENT\nUID:i2\nDTSTART;TZID=Depot:20261215T120000\n"
                "SUMMARY:Inner depot\nEND:VEVENT\n"
                "BEGIN:VEVENT\nUID:i3\nDTSTART;VALUE=DATE:20261216\nSUMMARY:Inner day\n"
                "END:VEVENT\n"
                "BEGIN:VEVENT\nUID:w\nRECURRENCE-ID:20261215T120000Z\n"
                "DTSTART:20261215T150000Z\nSUMMARY:Daily moved\nEND:VEVENT\n"
                "END:VCALENDAR\n"
                "BEGIN:VEVENT\nUID:o2\nDTSTART;TZID=Office:20261216T090000\n"
                "SUMMARY:Outer after\nEND:VEVENT\n"),
       Date(12, 14, 2026),
       Date(12, 16, 2026),
       "",
       {{KindTimed, "12/14/26 07:00:56", "Outer before"},
        {kRepeat, "12/14/26 13:00:56", "Daily"},
        {KindTimed, "12/15/26 05:00:56", "Inner office"},
        {KindTimed, "12/15/26 11:00:56", "Inner depot"},
        {kRepeat, "12/15/26 16:00:56", "Daily moved"},
        {KindDay, "12/16/26 00:00:00", "Inner day"},
        {KindTimed, "12/16/26 07:00:56", "Outer after"},
        {kRepeat, "12/16/26 13:00:56", "Daily"}},
       {{KindTimed, "12/14/26 01:00:56", "Outer before"},
        {kRepeat, "12/14/26 07:00:56", "Daily"},
        {KindTimed, "12/14/26 23:00:56", "Inner office"},
        {KindTimed, "12/15/26 05:00:56", "Inner depot"},
        {kRepeat, "12/15/26 10:00:56", "Daily moved"},
        {KindDay, "12/16/26 00:00:00", "Inner day"},
        {KindTimed, "12/16/26 01:00:56", "Outer after"},
        {kRepeat, "12/16/26 07:00:56", "Daily"}}},
      {"a calendar inside a calendar inside another",
       Calendar("BEGIN:VCALENDAR\nBEGIN:VCALENDAR\n" + FixedZone("Office", "+0500") +
                "END:VCALENDAR\n"
                "BEGIN:VEVENT\nUID:d\nDTSTART;TZID=Office:20261215T090000\nSUMMARY:Deep\n"
                "END:VEVENT\nEND:VCALENDAR\n"),
       // The innermost calendar's zone is not the middle one's: its name is unknown there.
       Date(12, 14, 2026),
       Date(12, 16, 2026),
       "",
       {{KindTimed, "12/15/26 09:00:56", "Deep"}},
       {{KindTimed, "12/15/26 09:00:56", "Deep"}}},
      {"a calendar inside an event",
       Calendar("BEGIN:VEVENT\nUID:h\nDTSTART:20261214T090000Z\nSUMMARY:Host\n"
                "BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:l\nDTSTART:20261214T100000Z\n"
                "SUMMARY:Lost\nEND:VEVENT\nEND:VCALENDAR\nEND:VEVENT\n"),
       Date(12, 14, 2026),
       Date(12, 16, 2026),
       "A VCALENDAR inside a VEVENT is left out",
       {{KindTimed, "12/14/26 10:00:56", "Host"}},
       {{KindTimed, "12/14/26 04:00:56", "Host"}}},
  };
  ExpectFileCases(cases);
}

// Calendars nested up to the depth limit are all read, without recursion; the ones deeper are
// left out with the depth's warning, and the events parsed alone agree with the whole tree.
TEST_F(IcsReader, CalendarsNestedToTheDepthLimit) {
  constexpr int kLevels = 70;
  std::string ics;
  for (int level = 0; level < kLevels; ++level) {
    char event[160];
    std::snprintf(event, sizeof event,
                  "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:%d\r\nDTSTART:20261214T%02d%02d00Z\r\n"
                  "SUMMARY:Level %d\r\nEND:VEVENT\r\n",
                  level, 10 + level / 60, level % 60, level);
    ics += event;
  }
  for (int level = 0; level < kLevels; ++level) ics += "END:VCALENDAR\r\n";
  settings.beginDate = settings.endDate = Date(12, 14, 2026);
  for (bool oneAtATime : {true, false}) {
    AppointmentTable t;
    ICalendarReadStats stats;
    ICalendarResult r = ReadICalendarCounted(ics, settings, t, oneAtATime, stats);
    EXPECT_EQ(r.problem.value_or(""), kTooDeepReason) << oneAtATime;
    // The event of the 64th calendar would open the 65th level.
    std::vector<Seen> seen = Entries(t);
    ASSERT_EQ(seen.size(), static_cast<size_t>(kNestingLimit - 1)) << oneAtATime;
    EXPECT_EQ(seen.front(), (Seen{KindTimed, "12/14/26 11:00:56", "Level 0"}));
    EXPECT_EQ(seen.back(), (Seen{KindTimed, "12/14/26 12:02:56", "Level 62"}));
  }
}

// Only identical instances are duplicates: a date-only RDATE on the day of a timed instance
// is an all-day instance beside it; an RDATE repeating DTSTART or a rule's instance goes.
TEST_F(IcsReader, DateAndTimeOnOneDayAreTwoInstances) {
  std::string ics = Calendar(std::string(kBerlinZone) +
                             "BEGIN:VEVENT\nUID:m\nDTSTART;TZID=Europe/Berlin:20261214T090000\n"
                             "RRULE:FREQ=DAILY;COUNT=3\n"
                             "RDATE;VALUE=DATE:20261215\n"
                             "RDATE;TZID=Europe/Berlin:20261214T090000,20261216T090000\n"
                             "RDATE:20261216T080000Z\n"
                             "SUMMARY:Rounds\nEND:VEVENT\n");
  const uint16_t kTimed = KindTimed | FlagRepeat;
  const uint16_t kDay = KindDay | FlagRepeat;
  const std::vector<ZoneCase> cases = {
      {"Europe/Berlin",
       {{kTimed, "12/14/26 09:00:56", "Rounds"},
        {kDay, "12/15/26 00:00:00", "Rounds"},
        {kTimed, "12/15/26 09:00:56", "Rounds"},
        {kTimed, "12/16/26 09:00:56", "Rounds"}}},
      {"America/New_York",
       {{kTimed, "12/14/26 03:00:56", "Rounds"},
        {kDay, "12/15/26 00:00:00", "Rounds"},
        {kTimed, "12/15/26 03:00:56", "Rounds"},
        {kTimed, "12/16/26 03:00:56", "Rounds"}}},
  };
  ExpectEntriesInEachZone(ics, Date(12, 1, 2026), Date(12, 31, 2026), cases);
}

// Re-sent invitations: copies of one event under one UID, in one calendar or several; only
// the highest SEQUENCE, then the latest DTSTAMP, is shown. A cancelling copy removes the event.
TEST_F(IcsReader, NewestCopyOfAnEventCounts) {
  auto event = [](std::string uid, int sequence, std::string stamp, std::string start,
                  std::string rest) {
    return "BEGIN:VEVENT\nUID:" + uid + "\nSEQUENCE:" + std::to_string(sequence) +
           "\nDTSTAMP:" + stamp + "\nDTSTART;TZID=Europe/Berlin:" + start + "\n" + rest +
           "END:VEVENT\n";
  };
  std::string zone(kBerlinZone);
  std::string ics =
      Calendar(zone + event("x", 0, "20261201T100000Z", "20261214T100000", "SUMMARY:First\n") +
               event("x", 2, "20261203T100000Z", "20261215T110000", "SUMMARY:Moved\n") +
               event("y", 0, "20261201T100000Z", "20261214T150000", "SUMMARY:Called off\n") +
               event("y", 1, "20261202T100000Z", "20261214T150000",
                     "STATUS:CANCELLED\nSUMMARY:Called off\n") +
               "BEGIN:VTODO\nUID:t\nSEQUENCE:1\nDUE;VALUE=DATE:20261220\nSUMMARY:Buy tickets\n"
               "END:VTODO\n"
               "BEGIN:VTODO\nUID:t\nDUE;VALUE=DATE:20261218\nSUMMARY:Buy a ticket\n"
               "END:VTODO\n") +
      Calendar(zone + event("x", 2, "20261205T100000Z", "20261216T140000", "SUMMARY:Final\n") +
               event("x", 1, "20261210T100000Z", "20261217T090000", "SUMMARY:Stale\n") +
               event("z", 0, "20261201T100000Z", "20261218T090000", "SUMMARY:Single\n"));
  struct Case {
    const char* zone;
    std::vector<Seen> expected;
  } cases[] = {
      {"Europe/Berlin",
       {{KindTimed, "12/16/26 14:00:56", "Final"},
        {KindTimed, "12/18/26 09:00:56", "Single"},
        {KindTask, "12/20/26 00:00:02", "Buy tickets"}}},
      {"America/New_York",
       {{KindTimed, "12/16/26 08:00:56", "Final"},
        {KindTimed, "12/18/26 03:00:56", "Single"},
        {KindTask, "12/20/26 00:00:02", "Buy tickets"}}},
  };
  settings.beginDate = Date(12, 1, 2026);
  settings.endDate = Date(12, 31, 2026);
  for (const Case& c : cases) {
    UseZone(c.zone);
    AppointmentTable here;
    ReadICalendar(ics, settings, here);
    EXPECT_EQ(Entries(here), c.expected) << c.zone;
  }
}

// The entries a file gives on each clock of `zones`, with its events parsed alone where they can
// be and with all of them in one tree: the same on both paths.
void ExpectOnEveryPath(const std::string& ics, DayNumber begin, DayNumber end,
                       const std::vector<ZoneCase>& zones, const std::string& name) {
  ICalendarSettings settings{.beginDate = begin, .endDate = end};
  for (const ZoneCase& z : zones) {
    UseZone(z.zone);
    for (bool alone : {true, false}) {
      AppointmentTable table;
      ICalendarReadStats stats;
      ICalendarResult r = ReadICalendarCounted(ics, settings, table, alone, stats);
      EXPECT_FALSE(r.problem) << name << ": " << *r.problem;
      EXPECT_EQ(Entries(table), z.expected) << name << ", " << z.zone << (alone ? ", alone" : "");
    }
  }
  UseZone("Europe/Berlin");
}

// Re-sent overrides: components of one UID and one RECURRENCE-ID name one instance, and only
// the highest SEQUENCE, then the latest DTSTAMP, then the last in the file counts, also across
// the calendars of a file. RECURRENCE-IDs name the same instance when they name the same moment
// (in UTC or in a zone); RANGE is no part of it. Read with the master parsed alone and in one
// tree, on a Berlin and a New York clock.
TEST_F(IcsReader, ResentOverridesOfOneInstance) {
  // Daily at 09:00 Berlin from Monday 14 December, three times.
  const std::string daily =
      "BEGIN:VEVENT\nUID:s\nDTSTART;TZID=Europe/Berlin:20261214T090000\n"
      "RRULE:FREQ=DAILY;COUNT=3\nSUMMARY:Standup\nEND:VEVENT\n";
  const std::string dailyExcept15 =
      "BEGIN:VEVENT\nUID:s\nDTSTART;TZID=Europe/Berlin:20261214T090000\n"
      "RRULE:FREQ=DAILY;COUNT=3\nEXDATE;TZID=Europe/Berlin:20261215T090000\n"
      "SUMMARY:Standup\nEND:VEVENT\n";
  // An override of 15 December 09:00 Berlin (or `rid` as written) to `hour` on that day.
  auto moved = [](const std::string& head, const std::string& hour,
                  const std::string& rid = ";TZID=Europe/Berlin:20261215T090000") {
    return "BEGIN:VEVENT\nUID:s\n" + head + "RECURRENCE-ID" + rid +
           "\nDTSTART;TZID=Europe/Berlin:20261215T" + hour + "0000\nSUMMARY:Standup\nEND:VEVENT\n";
  };
  const std::string zone(kBerlinZone);
  const uint16_t kRepeat = KindTimed | FlagRepeat;
  // The entries of 14-16 December: the series with 15 December at `berlin` o'clock on a
  // Berlin clock, six hours earlier in New York; none that day for -1.
  auto series = [&](int berlin, int sixteenth = 9) {
    auto at = [](int day, int hour) {
      char when[32];
      std::snprintf(when, sizeof when, "12/%02d/26 %02d:00:56", day, hour);
      return std::string(when);
    };
    std::vector<ZoneCase> cases;
    for (auto [name, shift] : {std::pair{"Europe/Berlin", 0}, {"America/New_York", -6}}) {
      std::vector<Seen> seen{{kRepeat, at(14, 9 + shift), "Standup"}};
      if (berlin >= 0) seen.push_back({kRepeat, at(15, berlin + shift), "Standup"});
      seen.push_back({kRepeat, at(16, sixteenth + shift), "Standup"});
      cases.push_back({name, seen});
    }
    return cases;
  };
  struct Case {
    const char* name;
    std::string ics;
    std::vector<ZoneCase> zones;
  } cases[] = {
      {"SEQUENCE 1, then 2",
       Calendar(zone + daily + moved("SEQUENCE:1\n", "12") + moved("SEQUENCE:2\n", "14")),
       series(14)},
      {"SEQUENCE 2, then 1",
       Calendar(zone + daily + moved("SEQUENCE:2\n", "14") + moved("SEQUENCE:1\n", "12")),
       series(14)},
      {"the overrides before their master",
       Calendar(zone + moved("SEQUENCE:2\n", "14") + moved("SEQUENCE:1\n", "12") + daily),
       series(14)},
      {"equal SEQUENCE, the later DTSTAMP first",
       Calendar(zone + daily + moved("SEQUENCE:1\nDTSTAMP:20261210T100000Z\n", "14") +
                moved("SEQUENCE:1\nDTSTAMP:20261205T100000Z\n", "12")),
       series(14)},
      {"equal SEQUENCE and DTSTAMP: the last in the file",
       Calendar(zone + daily + moved("SEQUENCE:1\nDTSTAMP:20261205T100000Z\n", "12") +
                moved("SEQUENCE:1\nDTSTAMP:20261205T100000Z\n", "14")),
       series(14)},
      {"neither SEQUENCE nor DTSTAMP: the last in the file",
       Calendar(zone + daily + moved("", "12") + moved("", "14")), series(14)},
      {"an instance also excluded",
       Calendar(zone + dailyExcept15 + moved("SEQUENCE:1\n", "12") + moved("SEQUENCE:2\n", "14")),
       series(14)},
      {"the newest cancels the instance",
       Calendar(zone + daily + moved("SEQUENCE:1\n", "12") +
                moved("SEQUENCE:2\nSTATUS:CANCELLED\n", "14")),
       series(-1)},
      {"one instance, in a zone and in UTC",
       Calendar(zone + daily + moved("SEQUENCE:1\n", "12") +
                moved("SEQUENCE:2\n", "14", ":20261215T080000Z")),
       series(14)},
      {"this and future, then this one only",
       Calendar(
           zone + daily +
           moved("SEQUENCE:1\n", "12", ";RANGE=THISANDFUTURE;TZID=Europe/Berlin:20261215T090000") +
           moved("SEQUENCE:2\n", "14")),
       series(14)},
      {"this one only, then this and future",
       Calendar(
           zone + daily + moved("SEQUENCE:1\n", "12") +
           moved("SEQUENCE:2\n", "14", ";RANGE=THISANDFUTURE;TZID=Europe/Berlin:20261215T090000")),
       series(14, 14)},
      {"two instances: both count",
       Calendar(zone + daily + moved("SEQUENCE:1\n", "12") +
                moved("SEQUENCE:2\n", "14", ";TZID=Europe/Berlin:20261216T090000")),
       {{"Europe/Berlin",
         {{kRepeat, "12/14/26 09:00:56", "Standup"},
          {kRepeat, "12/15/26 12:00:56", "Standup"},
          {kRepeat, "12/15/26 14:00:56", "Standup"}}},
        {"America/New_York",
         {{kRepeat, "12/14/26 03:00:56", "Standup"},
          {kRepeat, "12/15/26 06:00:56", "Standup"},
          {kRepeat, "12/15/26 08:00:56", "Standup"}}}}},
      {"the newer override in a second calendar",
       Calendar(zone + daily + moved("SEQUENCE:1\n", "12")) +
           Calendar(zone + moved("SEQUENCE:2\n", "14")),
       series(14)},
      {"the master's override in a second calendar",
       Calendar(zone + daily) + Calendar(zone + moved("SEQUENCE:1\n", "14")), series(14)},
      {"floating times",
       Calendar("BEGIN:VEVENT\nUID:f\nDTSTART:20261214T090000\nRRULE:FREQ=DAILY;COUNT=2\n"
                "SUMMARY:Walk\nEND:VEVENT\n"
                "BEGIN:VEVENT\nUID:f\nSEQUENCE:2\nRECURRENCE-ID:20261215T090000\n"
                "DTSTART:20261215T140000\nSUMMARY:Walk\nEND:VEVENT\n"
                "BEGIN:VEVENT\nUID:f\nSEQUENCE:1\nRECURRENCE-ID:20261215T090000\n"
                "DTSTART:20261215T120000\nSUMMARY:Walk\nEND:VEVENT\n"),
       {{"Europe/Berlin",
         {{kRepeat, "12/14/26 09:00:56", "Walk"}, {kRepeat, "12/15/26 14:00:56", "Walk"}}},
        {"America/New_York",
         {{kRepeat, "12/14/26 09:00:56", "Walk"}, {kRepeat, "12/15/26 14:00:56", "Walk"}}}}},
      {"all-day instances",
       Calendar("BEGIN:VEVENT\nUID:a\nDTSTART;VALUE=DATE:20261214\nRRULE:FREQ=DAILY;COUNT=2\n"
                "SUMMARY:Fair\nEND:VEVENT\n"
                "BEGIN:VEVENT\nUID:a\nSEQUENCE:1\nRECURRENCE-ID;VALUE=DATE:20261215\n"
                "DTSTART;VALUE=DATE:20261215\nSUMMARY:Fair, hall A\nEND:VEVENT\n"
                "BEGIN:VEVENT\nUID:a\nSEQUENCE:2\nRECURRENCE-ID;VALUE=DATE:20261215\n"
                "DTSTART;VALUE=DATE:20261215\nSUMMARY:Fair, hall B\nEND:VEVENT\n"),
       {{"Europe/Berlin",
         {{KindDay | FlagRepeat, "12/14/26 00:00:00", "Fair"},
          {KindDay | FlagRepeat, "12/15/26 00:00:00", "Fair, hall B"}}},
        {"America/New_York",
         {{KindDay | FlagRepeat, "12/14/26 00:00:00", "Fair"},
          {KindDay | FlagRepeat, "12/15/26 00:00:00", "Fair, hall B"}}}}},
  };
  for (const Case& c : cases) {
    ExpectOnEveryPath(c.ics, Date(12, 14, 2026), Date(12, 16, 2026), c.zones, c.name);
  }
}

// DTEND and DURATION together, which RFC 5545 forbids and several exporters write: DTEND
// counts and DURATION is left aside, in either order of the two, for a timed event, a
// repeating one and an all-day one.
TEST_F(IcsReader, EndAndDurationTogether) {
  auto event = [](const std::string& head, const std::string& first, const std::string& second,
                  const std::string& summary) {
    return "BEGIN:VEVENT\nUID:" + summary + "\n" + head + first + "\n" + second +
           "\nSUMMARY:" + summary + "\nEND:VEVENT\n";
  };
  const std::string talk = "DTSTART;TZID=Europe/Berlin:20261214T093000\n";
  const std::string talkEnd = "DTEND;TZID=Europe/Berlin:20261214T103000";
  const std::string daily = "DTSTART;TZID=Europe/Berlin:20261215T160000\nRRULE:FREQ=DAILY\n";
  const std::string dailyEnd = "DTEND;TZID=Europe/Berlin:20261215T163000";
  const std::string fair = "DTSTART;VALUE=DATE:20261214\n";
  const std::string fairEnd = "DTEND;VALUE=DATE:20261217";
  for (bool endFirst : {true, false}) {
    auto both = [&](const std::string& end, const std::string& duration) {
      return endFirst ? std::pair{end, duration} : std::pair{duration, end};
    };
    auto [t1, t2] = both(talkEnd, "DURATION:PT2H");
    auto [d1, d2] = both(dailyEnd, "DURATION:PT15M");
    auto [f1, f2] = both(fairEnd, "DURATION:P1D");
    std::string ics = Calendar(std::string(kBerlinZone) + event(talk, t1, t2, "Talk") +
                               event(daily, d1, d2, "Tea") + event(fair, f1, f2, "Fair"));
    const uint16_t kEnd = KindTimed | FlagEndTime;
    const uint16_t kRepeatEnd = kEnd | FlagRepeat;
    std::vector<ZoneCase> zones{
        {"Europe/Berlin",
         {{KindDay, "12/14/26 00:00:00", "Fair"},
          {kEnd, "12/14/26 09:30:56", "10:30a Talk"},
          {KindDay, "12/15/26 00:00:00", "Fair"},
          {kRepeatEnd, "12/15/26 16:00:56", "04:30p Tea"},
          {KindDay, "12/16/26 00:00:00", "Fair"},
          {kRepeatEnd, "12/16/26 16:00:56", "04:30p Tea"}}},
        {"America/New_York",
         {{KindDay, "12/14/26 00:00:00", "Fair"},
          {kEnd, "12/14/26 03:30:56", "04:30a Talk"},
          {KindDay, "12/15/26 00:00:00", "Fair"},
          {kRepeatEnd, "12/15/26 10:00:56", "10:30a Tea"},
          {KindDay, "12/16/26 00:00:00", "Fair"},
          {kRepeatEnd, "12/16/26 10:00:56", "10:30a Tea"}}},
    };
    ExpectOnEveryPath(ics, Date(12, 14, 2026), Date(12, 16, 2026), zones,
                      endFirst ? "DTEND first" : "DURATION first");
  }
}

// A to-do list without dates: its open to-dos are tasks of the report's first day, by
// priority; a finished one stays out.
TEST_F(IcsReader, TodosWithoutDueDateOnTheFirstDay) {
  std::string ics = Calendar(
      "BEGIN:VTODO\nUID:1\nSUMMARY:Water the plants\nPRIORITY:3\nEND:VTODO\n"
      "BEGIN:VTODO\nUID:2\nSUMMARY:Renew the passport\nPRIORITY:1\nEND:VTODO\n"
      "BEGIN:VTODO\nUID:3\nSUMMARY:Done\nSTATUS:COMPLETED\nEND:VTODO\n");
  Read(ics, Date(12, 14, 2026), Date(12, 20, 2026));
  std::vector<Seen> expected{
      {KindTask, "12/14/26 00:00:02", "Renew the passport" + std::string(45, ' ') + "1"},
      {KindTask, "12/14/26 00:00:04", "Water the plants" + std::string(47, ' ') + "3"},
  };
  EXPECT_EQ(Entries(table), expected);
}

// A zone whose rules repeat every hour (no real zone does) once kept libical expanding
// hundreds of thousands of changes; the hourly rule is dropped, so each observance counts from
// its own start, and the event still converts by the zone's offset.
TEST_F(IcsReader, ZoneRulesRepeatingEveryHourAreDropped) {
  UseZone("UTC");
  std::string ics = Calendar(
      "BEGIN:VTIMEZONE\nTZID:Odd/Zone\n"
      "BEGIN:DAYLIGHT\nTZOFFSETFROM:+0100\nTZOFFSETTO:+0200\nTZNAME:OST\n"
      "DTSTART:19700329T020000\nRRULE:FREQ=HOURLY;BYDAY=-1SU;BYMONTH=3\nEND:DAYLIGHT\n"
      "BEGIN:STANDARD\nTZOFFSETFROM:+0200\nTZOFFSETTO:+0100\nTZNAME:OT\n"
      "DTSTART:19701025T030000\nRRULE:FREQ=MINUTELY;BYDAY=-1SU;BYMONTH=10\nEND:STANDARD\n"
      "END:VTIMEZONE\n"
      "BEGIN:VEVENT\nUID:a\nDTSTART;TZID=Odd/Zone:20261214T093000\nSUMMARY:Dentist\nEND:VEVENT\n");
  ICalendarResult r = Read(ics, Date(12, 14, 2026), Date(12, 14, 2026));
  EXPECT_FALSE(r.problem) << *r.problem;
  std::vector<Seen> expected{{KindTimed, "12/14/26 08:30:56", "Dentist"}};
  EXPECT_EQ(Entries(table), expected);
}

// A yearly rule of week numbers without BYDAY falls on the start's weekday (libical 3.0
// crashed on it); a zone rule of week numbers, which no real zone has, is dropped (libical's
// expansion of the zone crashed on it or never ended).
TEST_F(IcsReader, YearlyRulesOfWeekNumbers) {
  UseZone("UTC");
  std::string ics = Calendar(
      "BEGIN:VTIMEZONE\nTZID:Odd/Weeks\n"
      "BEGIN:STANDARD\nTZOFFSETFROM:+0200\nTZOFFSETTO:+0100\n"
      "DTSTART:19700817T030000\nRRULE:FREQ=YEARLY;BYWEEKNO=2\nEND:STANDARD\n"
      "BEGIN:DAYLIGHT\nTZOFFSETFROM:+0100\nTZOFFSETTO:+0200\n"
      "DTSTART:19700329T020000\nRRULE:FREQ=YEARLY;BYWEEKNO=20\nEND:DAYLIGHT\n"
      "END:VTIMEZONE\n"
      // 17 August 1996 is a Saturday; week 2 of 1997 runs from Monday 6 January.
      "BEGIN:VEVENT\nUID:w\nDTSTART;VALUE=DATE:19960817\nRRULE:FREQ=YEARLY;BYWEEKNO=2\n"
      "SUMMARY:Week two\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:t\nDTSTART:19960817T100000Z\nRRULE:FREQ=YEARLY;BYWEEKNO=2,33\n"
      "SUMMARY:Weeks two and 33\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:z\nDTSTART;TZID=Odd/Weeks:19970112T120000\nSUMMARY:Odd zone\n"
      "END:VEVENT\n");
  ICalendarResult r = Read(ics, Date(1, 1, 1997), Date(1, 31, 1997));
  EXPECT_FALSE(r.problem) << *r.problem;
  const uint16_t kRepeat = KindTimed | FlagRepeat;
  std::vector<Seen> expected{
      {KindDay | FlagRepeat, "01/11/97 00:00:00", "Week two"},
      {kRepeat, "01/11/97 10:00:56", "Weeks two and 33"},
      {KindTimed, "01/12/97 11:00:56", "Odd zone"},  // +0100 since August 1970
  };
  EXPECT_EQ(Entries(table), expected);
}

TEST_F(IcsReader, AllDayHolidayOverTwoDays) {
  std::string ics = Calendar(
      "BEGIN:VEVENT\nUID:h\nDTSTART;VALUE=DATE:20261225\nDTEND;VALUE=DATE:20261227\n"
      "SUMMARY:Christmas\nCATEGORIES:Family,Public Holidays\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:t\nDTSTART;VALUE=DATE:20261230\nDURATION:P3D\n"
      "SUMMARY:Trip\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:o\nDTSTART;VALUE=DATE:20261224\nSUMMARY:Eve\nEND:VEVENT\n");
  Read(ics, Date(12, 24, 2026), Date(12, 31, 2026));
  const uint16_t kHoliday = KindDay | FlagHoliday;
  std::vector<Seen> expected{
      {KindDay, "12/24/26 00:00:00", "Eve"},        {kHoliday, "12/25/26 00:00:00", "Christmas"},
      {kHoliday, "12/26/26 00:00:00", "Christmas"}, {KindDay, "12/30/26 00:00:00", "Trip"},
      {KindDay, "12/31/26 00:00:00", "Trip"},  // the third day lies after the range
  };
  EXPECT_EQ(Entries(table), expected);
  EXPECT_EQ(table.At(1).text, "Eve" + std::string(58, ' '));
}

TEST_F(IcsReader, AlarmAndEndTime) {
  std::string ics = Calendar(
      "BEGIN:VEVENT\nUID:d\nDTSTART;TZID=Europe/Berlin:20261214T093000\n"
      "DTEND;TZID=Europe/Berlin:20261214T103000\nSUMMARY:Dentist\n"
      "BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:Reminder\nTRIGGER:-PT15M\nEND:VALARM\n"
      "END:VEVENT\n"
      "BEGIN:VEVENT\nUID:l\nDTSTART;TZID=Europe/Berlin:20261214T120000\nDURATION:PT75M\n"
      "SUMMARY:Lunch\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:z\nDTSTART;TZID=Europe/Berlin:20261214T150000\n"
      "DTEND;TZID=Europe/Berlin:20261214T150000\nSUMMARY:Deadline\nEND:VEVENT\n");
  Read(ics, Date(12, 14, 2026), Date(12, 14, 2026));
  std::vector<Seen> expected{
      {KindTimed | FlagAlarm | FlagEndTime, "12/14/26 09:30:56", "10:30a Dentist"},
      {KindTimed | FlagEndTime, "12/14/26 12:00:56", "01:15p Lunch"},
      {KindTimed, "12/14/26 15:00:56", "Deadline"},  // ends as it starts: no end time
  };
  EXPECT_EQ(Entries(table), expected);

  settings.hours24 = true;
  AppointmentTable hours24;
  ReadICalendar(ics, settings, hours24);
  EXPECT_EQ(Entries(hours24)[1].text, "13:15 Lunch");
}

TEST_F(IcsReader, DescriptionBecomesTheNote) {
  std::string longLine =
      "The long line of this note runs on well past the sixty-four characters that a note "
      "line shows, so it is wrapped at a blank";
  std::string ics = Calendar(
      "BEGIN:VEVENT\nUID:n\nDTSTART;TZID=Europe/Berlin:20261214T090000\nSUMMARY:X-ray\n"
      "DESCRIPTION:Bring the X-ray pictures\\nParking at the back\\n\\n" +
      longLine +
      "\\nAbc_0123456789012345678901234567890123456789012345678901234567890123456789\\n\\n\n"
      "END:VEVENT\n"
      "BEGIN:VEVENT\nUID:e\nDTSTART;TZID=Europe/Berlin:20261214T100000\nSUMMARY:Empty\n"
      "DESCRIPTION:\nEND:VEVENT\n");
  Read(ics, Date(12, 14, 2026), Date(12, 14, 2026));
  ASSERT_EQ(table.Count(), 2);
  const Appointment& xray = table.At(1);
  EXPECT_EQ(xray.kind, KindTimed | FlagNotes);
  ASSERT_NE(xray.notes, nullptr);
  std::string body =
      "Bring the X-ray pictures\r\nParking at the back\r\n\r\n"
      "The long line of this note runs on well past the sixty-four\r\n"
      "characters that a note line shows, so it is wrapped at a blank\r\n"
      "Abc_012345678901234567890123456789012345678901234567890123456789\r\n"
      "0123456789";
  body += '\0';
  std::vector<uint8_t> bytes{static_cast<uint8_t>(body.size() + 2), 0};
  bytes.insert(bytes.end(), body.begin(), body.end());
  EXPECT_EQ(xray.notes->bytes, bytes);
  EXPECT_EQ(xray.notes->Size(), body.size() + 2);
  // An empty DESCRIPTION is no note.
  EXPECT_EQ(table.At(2).kind, KindTimed);
  EXPECT_EQ(table.At(2).notes, nullptr);

  settings.printNotes = false;
  AppointmentTable withoutNotes;
  ReadICalendar(ics, settings, withoutNotes);
  EXPECT_EQ(withoutNotes.At(1).kind, KindTimed | FlagNotes);
  EXPECT_EQ(withoutNotes.At(1).notes, nullptr);
}

TEST_F(IcsReader, NotesAreSharedAndKeptToTheLargestBlock) {
  std::string big;
  for (int i = 0; i < 200; ++i) big += "Line " + std::to_string(i) + " of a very long agenda\\n";
  std::string ics = Calendar(
      "BEGIN:VEVENT\nUID:n\nDTSTART;TZID=Europe/Berlin:20261214T090000\n"
      "RRULE:FREQ=DAILY;COUNT=3\nSUMMARY:Agenda\nDESCRIPTION:" +
      big + "\nEND:VEVENT\n");
  Read(ics, Date(12, 14, 2026), Date(12, 31, 2026));
  ASSERT_EQ(table.Count(), 3);
  const NotesBlock* note = table.At(1).notes;
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(table.At(3).notes, note);
  EXPECT_LE(note->bytes.size(), 4090u);
  EXPECT_GT(note->bytes.size(), 4000u);
  EXPECT_EQ(note->Size(), note->bytes.size());
  EXPECT_EQ(note->bytes.back(), 0);
  // Whole lines only: the body ends with a line of the agenda, not with its separator.
  std::string body(note->bytes.begin() + 2, note->bytes.end() - 1);
  EXPECT_TRUE(body.ends_with(" of a very long agenda")) << body.substr(body.size() - 30);
}

TEST_F(IcsReader, CancelledEventsAreLeftOut) {
  std::string ics = Calendar(
      "BEGIN:VEVENT\nUID:c\nDTSTART;TZID=Europe/Berlin:20261214T090000\n"
      "STATUS:CANCELLED\nSUMMARY:Called off\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:r\nDTSTART;TZID=Europe/Berlin:20261214T180000\n"
      "RRULE:FREQ=DAILY;COUNT=3\nSUMMARY:Choir\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:r\nRECURRENCE-ID;TZID=Europe/Berlin:20261215T180000\n"
      "DTSTART;TZID=Europe/Berlin:20261215T180000\nSTATUS:CANCELLED\nSUMMARY:Choir\n"
      "END:VEVENT\n");
  Read(ics, Date(12, 14, 2026), Date(12, 20, 2026));
  const uint16_t kRepeat = KindTimed | FlagRepeat;
  std::vector<Seen> expected{
      {kRepeat, "12/14/26 18:00:56", "Choir"},
      {kRepeat, "12/16/26 18:00:56", "Choir"},
  };
  EXPECT_EQ(Entries(table), expected);
}

TEST_F(IcsReader, RecurrenceDatesAndAllDayRules) {
  std::string ics = Calendar(
      "BEGIN:VEVENT\nUID:r\nDTSTART;TZID=Europe/Berlin:20261201T080000\n"
      "RDATE;TZID=Europe/Berlin:20261203T090000,20261205T100000\n"
      "EXDATE;VALUE=DATE:20261205\nSUMMARY:Extra\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:b\nDTSTART;VALUE=DATE:19800102\nRRULE:FREQ=YEARLY\n"
      "SUMMARY:Birthday\nEND:VEVENT\n"
      // Rules that began long ago, before 1970 and before the first day number.
      "BEGIN:VEVENT\nUID:o\nDTSTART;VALUE=DATE:18991202\nRRULE:FREQ=YEARLY\n"
      "SUMMARY:Founded\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:w\nDTSTART;TZID=Europe/Berlin:19501204T073000\nRRULE:FREQ=YEARLY\n"
      "SUMMARY:Wedding day\nEND:VEVENT\n");
  Read(ics, Date(12, 1, 2026), Date(1, 31, 2027));
  const uint16_t kRepeat = KindTimed | FlagRepeat;
  std::vector<Seen> expected{
      {kRepeat, "12/01/26 08:00:56", "Extra"},
      {KindDay | FlagRepeat, "12/02/26 00:00:00", "Founded"},
      {kRepeat, "12/03/26 09:00:56", "Extra"},
      {kRepeat, "12/04/26 07:30:56", "Wedding day"},
      {KindDay | FlagRepeat, "01/02/27 00:00:00", "Birthday"},
  };
  EXPECT_EQ(Entries(table), expected);
}

TEST_F(IcsReader, TodosBecomeTasks) {
  std::string ics = Calendar(
      "BEGIN:VEVENT\nUID:e\nDTSTART;TZID=Europe/Berlin:20261214T000000\nSUMMARY:Midnight\n"
      "END:VEVENT\n"
      "BEGIN:VTODO\nUID:1\nDUE;VALUE=DATE:20261214\nSUMMARY:Call the garage\n"
      "CATEGORIES:Car,Errands\nPRIORITY:5\nEND:VTODO\n"
      "BEGIN:VTODO\nUID:2\nDUE:20261214T080000Z\nSUMMARY:Pay the rent\nPRIORITY:1\n"
      "END:VTODO\n"
      "BEGIN:VTODO\nUID:3\nDUE;VALUE=DATE:20261201\nSUMMARY:Send the quarterly figures\n"
      "CATEGORIES:Office\nSTATUS:NEEDS-ACTION\nEND:VTODO\n"
      "BEGIN:VTODO\nUID:4\nDUE;VALUE=DATE:20261214\nSUMMARY:Done already\n"
      "STATUS:COMPLETED\nEND:VTODO\n"
      "BEGIN:VTODO\nUID:5\nDUE;VALUE=DATE:20261214\nSUMMARY:Given up\nSTATUS:CANCELLED\n"
      "END:VTODO\n"
      "BEGIN:VTODO\nUID:6\nSUMMARY:Some day\nEND:VTODO\n"
      "BEGIN:VTODO\nUID:7\nDUE;VALUE=DATE:20261231\nSUMMARY:After the range\nEND:VTODO\n"
      "BEGIN:VTODO\nUID:8\nDUE;VALUE=DATE:20261214\nSUMMARY:Undefined priority\n"
      "END:VTODO\n");
  Read(ics, Date(12, 14, 2026), Date(12, 20, 2026));
  ASSERT_EQ(table.Count(), 6);
  // The event comes first in the fill order, the tasks after it, by due date and priority.
  EXPECT_EQ(table.At(1).kind, KindTimed);
  auto taskText = [](std::string d, std::string s, char c) {
    return d + std::string(49 - d.size(), ' ') + s + std::string(14 - s.size(), ' ') + c;
  };
  std::vector<Seen> expected{
      {KindTask, "12/01/26 00:00:02", taskText("Send the quarterly figures", "Office", ' ')},
      // Without a DUE: on the report's first day.
      {KindTask, "12/14/26 00:00:02", taskText("Some day", "", ' ')},
      {KindTask, "12/14/26 00:00:04", taskText("Undefined priority", "", ' ')},
      {KindTask, "12/14/26 00:00:06", taskText("Pay the rent", "", '1')},
      {KindTask, "12/14/26 00:00:08", taskText("Call the garage", "Car", '5')},
      {KindTimed, "12/14/26 00:00:56", "Midnight"},
  };
  std::vector<Seen> seen = Entries(table);
  // Entries() trims the texts; the task texts keep their 64 characters when the sort
  // character is not a blank.
  for (Seen& s : expected) s.text.erase(s.text.find_last_not_of(' ') + 1);
  EXPECT_EQ(seen, expected);

  settings.tasksFirst = false;
  AppointmentTable late;
  ReadICalendar(ics, settings, late);
  EXPECT_EQ(StampHour(late.At(2).stamp), 25);
}

TEST_F(IcsReader, TextsKeepTheirCharacters) {
  std::string ics = Calendar(
      "BEGIN:VEVENT\nUID:u\nDTSTART;TZID=Europe/Berlin:20261214T090000\n"
      "SUMMARY:Caf\xC3\xA9 M\xC3\xBC"
      "ller \xE2\x82\xAC 5\\, \xE2\x94\x80 \xF0\x9F\x8E\x89\n"
      "END:VEVENT\n");
  Read(ics, Date(12, 14, 2026), Date(12, 14, 2026));
  ASSERT_EQ(table.Count(), 1);
  EXPECT_EQ(Entries(table)[0].text,
            "Caf\xC3\xA9 M\xC3\xBCller \xE2\x82\xAC 5, \xE2\x94\x80 \xF0\x9F\x8E\x89");
  // A CP437 channel gets the CP437 bytes, and a "?" for each column of what CP437 lacks.
  EXPECT_EQ(EncodeCp437(Entries(table)[0].text), "Caf\x82 M\x81ller ? 5, \xC4 ??");
}

TEST_F(IcsReader, TableLimitCountsSkippedEntries) {
  while (table.Count() < AppointmentLimit - 2) table.NewEntry();
  std::string ics = Calendar(
      "BEGIN:VEVENT\nUID:d\nDTSTART;TZID=Europe/Berlin:20261201T090000\n"
      "RRULE:FREQ=DAILY\nSUMMARY:Daily\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:h\nDTSTART;VALUE=DATE:20261210\nDTEND;VALUE=DATE:20261212\n"
      "SUMMARY:Away\nEND:VEVENT\n"
      "BEGIN:VTODO\nUID:t\nDUE;VALUE=DATE:20261205\nSUMMARY:Task\nEND:VTODO\n");
  Read(ics, Date(12, 1, 2026), Date(12, 31, 2026));
  EXPECT_EQ(table.Count(), AppointmentLimit);
  EXPECT_EQ(table.skipped, 31 + 2 + 1 - 2);
}

TEST_F(IcsReader, BrokenFilesGiveTheReasonAndWhatWasRead) {
  std::string good =
      "BEGIN:VEVENT\nUID:a\nDTSTART;TZID=Europe/Berlin:20261214T090000\nSUMMARY:First\n"
      "END:VEVENT\n";
  struct Case {
    std::string name;
    std::string ics;
    std::string reason;
    int entries;
  } cases[] = {
      {"cut short", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20261214T090000\r\nSUMMARY:Cut\r\n",
       "Missing END tag for this component. Closing component at end of input.", 1},
      {"a line that is no property", Calendar("this is no property\n" + good),
       "Got a data line, but could not find a property name or component begin tag: this is "
       "no property",
       1},
      {"a start that is no date",
       Calendar(good + "BEGIN:VEVENT\nUID:b\nDTSTART:tomorrow\n"
                       "SUMMARY:Bad\nEND:VEVENT\n"),
       "Can't parse as DATE-TIME value in DTSTART property. Removing entire property: tomorrow", 1},
      {"a stray END line", Calendar("END:VEVENT\n" + good), "Encountered END before BEGIN", 1},
      {"nothing but the first line", "BEGIN:VCALENDAR",
       "Missing END tag for this component. Closing component at end of input.", 0},
      {"nothing at all", "", "no complete VCALENDAR", 0},
  };
  settings.beginDate = Date(12, 14, 2026);
  settings.endDate = settings.beginDate;
  for (const Case& c : cases) {
    AppointmentTable t;
    ICalendarResult r = ReadICalendar(c.ics, settings, t);
    ASSERT_TRUE(r.problem) << c.name;
    EXPECT_EQ(*r.problem, c.reason) << c.name;
    EXPECT_EQ(t.Count(), c.entries) << c.name;
  }
}

TEST_F(IcsReader, EmptyPropertiesAreNoProblem) {
  std::string ics = Calendar(
      "BEGIN:VEVENT\nUID:a\nDTSTART;TZID=Europe/Berlin:20261214T090000\nSUMMARY:Meeting\n"
      "LOCATION:\nDESCRIPTION:\nCATEGORIES:\nEND:VEVENT\n");
  settings.beginDate = Date(12, 14, 2026);
  settings.endDate = settings.beginDate;
  ICalendarResult r = ReadICalendar("\xEF\xBB\xBF" + ics, settings, table);
  EXPECT_FALSE(r.problem) << *r.problem;
  EXPECT_EQ(table.Count(), 1);
}

// Every prefix of a calendar reads without a crash: either cleanly or with a reason.
TEST_F(IcsReader, EveryCutOfAFileReadsCleanly) {
  std::string ics = Calendar(std::string(kBerlinZone) +
                             "BEGIN:VEVENT\nUID:a\nDTSTART;TZID=Europe/Berlin:20261214T090000\n"
                             "DTEND;TZID=Europe/Berlin:20261214T100000\nRRULE:FREQ=WEEKLY\n"
                             "EXDATE;TZID=Europe/Berlin:20261221T090000\nSUMMARY:Weekly\n"
                             "DESCRIPTION:Two\\nlines\n"
                             "BEGIN:VALARM\nTRIGGER:-PT5M\nACTION:DISPLAY\nEND:VALARM\n"
                             "END:VEVENT\n"
                             "BEGIN:VTODO\nUID:t\nDUE;VALUE=DATE:20261215\nSUMMARY:Task\n"
                             "END:VTODO\n");
  for (size_t length = 0; length <= ics.size(); ++length) {
    AppointmentTable t;
    ICalendarResult r = ReadICalendar(std::string_view(ics).substr(0, length),
                                      {Date(12, 1, 2026), Date(12, 31, 2026)}, t);
    ASSERT_LE(t.Count(), 5) << length;
    if (length == ics.size()) {
      EXPECT_FALSE(r.problem);
      EXPECT_EQ(t.Count(), 3);  // 12/14 and 12/28 (12/21 is excepted), and the task
    }
  }
}

std::string FileContent(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// The example of README.md reads as README.md says.
TEST_F(IcsReader, ExampleCalendar) {
  std::string ics = FileContent(std::filesystem::path(EXAMPLES_DIR) / "december.ics");
  ASSERT_FALSE(ics.empty());
  ICalendarResult r = Read(ics, Date(12, 14, 2026), Date(12, 27, 2026));
  EXPECT_FALSE(r.problem) << *r.problem;
  const uint16_t kMeeting = KindTimed | FlagRepeat | FlagEndTime;
  std::vector<Seen> expected{
      {KindTask, "12/11/26 00:00:02",
       "Send the quarterly figures" + std::string(23, ' ') + "Office" + std::string(8, ' ') + "2"},
      {kMeeting | FlagNotes, "12/14/26 09:00:56", "10:00a Team meeting"},
      {KindTimed | FlagAlarm | FlagEndTime | FlagNotes, "12/14/26 09:30:56", "10:30a Dentist"},
      {KindTimed | FlagEndTime, "12/16/26 16:00:56", "04:45p Call with the New York office"},
      {KindDay, "12/19/26 00:00:00", "Christmas market"},
      {KindTask, "12/19/26 00:00:02",
       "Buy the presents" + std::string(33, ' ') + "Family" + std::string(8, ' ') + "1"},
      {kMeeting, "12/22/26 14:00:56", "03:00p Team meeting (moved to Tuesday)"},
      {KindDay | FlagHoliday, "12/25/26 00:00:00", "Christmas"},
      {KindDay | FlagHoliday, "12/26/26 00:00:00", "Christmas"},
  };
  EXPECT_EQ(Entries(table), expected);
}

// The exports of real calendar programs next to the project. Each reads without a problem;
// the counts are those of one month around the file's events.
TEST_F(IcsReader, ExportsOfCalendarPrograms) {
  const std::filesystem::path dir = SHARED_ICS_DIR;
  if (!std::filesystem::is_directory(dir)) {
    GTEST_SKIP() << "no exports of calendar programs at " << dir;
  }
  UseZone("UTC");
  struct Case {
    const char* file;
    DayNumber month;
    int entries;
  } cases[] = {
      {"alarm_thunderbird_future.ics", Date(10, 1, 2024), 1},  // one event, 10/23
      // Weekly 00:30 Berlin, COUNT=8, 03/11 excepted: 03/04 is 03/03 on a UTC clock.
      {"each_week_but_one_deleted.ics", Date(3, 1, 2019), 4},
      {"events_and_todos.ics", Date(1, 1, 2025), 3},        // the VTODO without DUE on 01/01
      {"fablab_cottbus.ics", Date(10, 1, 2018), 9},         // 8 events and the first Saturday
      {"issue_18_cancel_status.ics", Date(1, 1, 2020), 2},  // 3 days, one cancelled
      {"issue_223_thunderbird.ics", Date(4, 1, 2025), 5},   // daily 04/23-27, 2 overrides
      {"issue_48_daylight_aware_repeats.ics", Date(10, 1, 2020), 4},  // the Mondays
      {"issue_48_dst.ics", Date(11, 1, 2020), 40},  // 13 series less their EXDATEs
      // 3 timed and 3 all-day occurrences, one of each moved.
      {"issue_62_moved_event_2.ics", Date(8, 1, 2023), 6},
      {"several_events_at_the_same_time.ics", Date(3, 1, 2019), 10},
      {"simple_todo.ics", Date(5, 1, 1992), 1},  // the task, due 05/16
  };
  for (const Case& c : cases) {
    std::string content = FileContent(dir / c.file);
    ASSERT_FALSE(content.empty()) << c.file;
    CivilDate first = DateOf(c.month);
    DayNumber last = AddDays(c.month, DaysInMonth(first.month, first.year) - 1);
    AppointmentTable t;
    ICalendarResult r = ReadICalendar(content, {c.month, last}, t);
    EXPECT_FALSE(r.problem) << c.file << ": " << *r.problem;
    EXPECT_EQ(t.Count(), c.entries) << c.file;
    EXPECT_EQ(t.skipped, 0) << c.file;
  }
}

}  // namespace
}  // namespace solmek
