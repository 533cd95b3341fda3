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
using IcsReader = ics_test::IcsReaderTest;

// Covers the limits of the mark: the 15 letters are enough without a line end, 14 are not, and a
// byte-order mark counts only with its three bytes complete and nothing else before the letters.
TEST(IcsMark, FirstBytes) {
  struct Case {
    // The view carries its own length. The header-block case passes 4 explicitly, because a view
    // made from the bare literal would end at its first zero byte. The mark literals are split
    // after `\xBF` because the B and E of BEGIN are hex digits and would be taken into the escape.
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

// The rule yields 11/30, 12/07, 12/14, 12/21 and 12/28. COUNT=5 includes the excepted and the
// replaced occurrence, so the series still ends on 12/28 and is not extended to make up for them.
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
  // The range starts one day after DTSTART, so the first occurrence must be counted by the rule
  // without being shown.
  ICalendarResult r = Read(ics, Date(12, 1, 2026), Date(12, 31, 2026));
  // The streamed `*r.problem` is evaluated only when the expectation fails, that is, when there is
  // a problem to dereference; on success the empty optional is not touched.
  EXPECT_FALSE(r.problem) << *r.problem;
  // The moved occurrence is expected with FlagRepeat too, although its own VEVENT has no RRULE: it
  // still belongs to the series.
  const uint16_t kRepeat = KindTimed | FlagRepeat;
  // 11/30 lies before the range, 12/07 is excepted, 12/14 moved to 12/15, 12/28 the fifth.
  std::vector<Seen> expected{
      {kRepeat, "12/15/26 14:30:56", "Team meeting (moved)"},
      {kRepeat, "12/21/26 09:00:56", "Team meeting"},
      {kRepeat, "12/28/26 09:00:56", "Team meeting"},
  };
  EXPECT_EQ(Entries(table), expected);
  // Read straight from the table, because `Entries` trims: a timed entry's text is padded with
  // blanks to 65 characters.
  EXPECT_EQ(table.At(1).text.size(), 65u);
}

// Two times in UTC and one floating time read under two machine zones. 09:00Z becomes 10:00 in
// Berlin and 04:00 in New York, while the floating 09:00 stays, so the two change places in the
// expected order.
TEST_F(IcsReader, TimesFollowTheMachineZone) {
  std::string ics = Calendar(
      "BEGIN:VEVENT\nUID:a\nDTSTART:20261214T090000Z\nSUMMARY:Call\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:b\nDTSTART:20261214T090000\nSUMMARY:Floating\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:c\nDTSTART:20261214T233000Z\nSUMMARY:Late call\nEND:VEVENT\n");
  // The range has to reach 12/15, because 23:30Z on 12/14 is 00:30 on 12/15 in Berlin. Which day
  // an entry belongs to is settled after the conversion to local time.
  Read(ics, Date(12, 14, 2026), Date(12, 15, 2026));
  std::vector<Seen> expected{
      {KindTimed, "12/14/26 09:00:56", "Floating"},
      {KindTimed, "12/14/26 10:00:56", "Call"},
      {KindTimed, "12/15/26 00:30:56", "Late call"},  // the next day on a Berlin clock
  };
  EXPECT_EQ(Entries(table), expected);

  // Switching between two reads in one process must take effect, so the reader may not hold on to
  // the zone of an earlier read.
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
  // The rule repeats on the New York clock, and each occurrence is converted by itself. On 10/19
  // 10:00 is 14:00Z, or 16:00 in Berlin; on 10/26 it is still 14:00Z but 15:00 in Berlin; on 11/02
  // it is 15:00Z and 16:00 again. UNTIL, midnight UTC on 11/03, still admits 11/02 and shuts out
  // 11/09.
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
  // Event a runs from 10:00Z to 11:00Z, one hour, though its clock readings differ by two. Event b
  // starts at 09:00Z in British summer time and lasts two hours. Event c reads 09:00 at both ends
  // but lasts three hours, from 14:00Z to 17:00Z. Event d starts and ends at 14:00Z, so it has no
  // length in spite of its different readings.
  std::string ics = Calendar(
      "BEGIN:VEVENT\nUID:a\nDTSTART;TZID=Europe/London:20261214T100000\n"
      "DTEND;TZID=Europe/Berlin:20261214T120000\nSUMMARY:London to Berlin\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:b\nDTSTART;TZID=Europe/London:20260615T100000\n"
      "DTEND:20260615T110000Z\nSUMMARY:Summer in London\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:c\nDTSTART;TZID=America/New_York:20261215T090000\n"
      "DTEND;TZID=America/Los_Angeles:20261215T090000\nSUMMARY:Coast to coast\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:d\nDTSTART;TZID=America/New_York:20261216T090000\n"
      "DTEND;TZID=Europe/Berlin:20261216T150000\nSUMMARY:Ends as it starts\nEND:VEVENT\n");
  // The last event is expected without this flag: it has a DTEND, but an end at the very moment of
  // the start is not shown.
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
  // The same text is read in both zones, so a length taken from clock readings cannot pass by
  // matching the machine's own zone.
  ExpectEntriesInEachZone(ics, Date(6, 1, 2026), Date(12, 31, 2026), cases);
}

// RDATE periods: each instance ends at its own period's end or after its own duration.
TEST_F(IcsReader, RecurrencePeriodsKeepTheirOwnEnds) {
  // The one-hour length from DTSTART and DTEND holds for 12/14 only. The period on 12/15 ends at
  // its given end after two hours, the one on 12/16 after its 30 minutes, and 13:00Z to 15:00Z on
  // 12/17 is 14:00 to 16:00 in Berlin.
  std::string ics =
      Calendar(std::string(kBerlinZone) +
               "BEGIN:VEVENT\nUID:p\nDTSTART;TZID=Europe/Berlin:20261214T090000\n"
               "DTEND;TZID=Europe/Berlin:20261214T100000\n"
               "RDATE;VALUE=PERIOD;TZID=Europe/Berlin:20261215T140000/20261215T160000,"
               "20261216T140000/PT30M\n"
               "RDATE;VALUE=PERIOD:20261217T130000Z/20261217T150000Z\n"
               "SUMMARY:Workshop\nEND:VEVENT\n");
  // FlagRepeat is expected on 12/14 as well: DTSTART is itself an instance of the series, even
  // when only RDATEs make it repeat.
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
  // The rule gives 09:00 on 12/14, 12/15 and 12/16. The RDATEs name 12/14 and 12/16 again, the
  // latter also as 08:00Z, which is 09:00 in Berlin. Duplicates are thus told by the moment and
  // not by how it is written, and four entries remain.
  std::string ics = Calendar(std::string(kBerlinZone) +
                             "BEGIN:VEVENT\nUID:m\nDTSTART;TZID=Europe/Berlin:20261214T090000\n"
                             "RRULE:FREQ=DAILY;COUNT=3\n"
                             "RDATE;VALUE=DATE:20261215\n"
                             "RDATE;TZID=Europe/Berlin:20261214T090000,20261216T090000\n"
                             "RDATE:20261216T080000Z\n"
                             "SUMMARY:Rounds\nEND:VEVENT\n");
  const uint16_t kTimed = KindTimed | FlagRepeat;
  const uint16_t kDay = KindDay | FlagRepeat;
  // Under New York the timed instances move back six hours, while the all-day one stays on 12/15:
  // a date has no zone to convert from.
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
}  // namespace
}  // namespace solmek
