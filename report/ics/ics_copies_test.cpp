// The iCalendar reader's older copies and duplicates: re-sent events and overrides.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/cp437.h"
#include "platform/picture.h"
#include "report/ics/content_lines.h"
#include "report/ics/ics_reader.h"
#include "tests/support/ics_test_calendar.h"

namespace solmek {
namespace {

using ics_test::Calendar;
using ics_test::Date;
using ics_test::Entries;
using ics_test::ExpectEntriesInEachZone;
using ics_test::ExpectOnEveryPath;
using ics_test::kBerlinZone;
using ics_test::kNewYorkZone;
using ics_test::Seen;
using ics_test::UseZone;
using ics_test::ZoneCase;

// Every test runs on a machine clock in Berlin, unless it sets another zone.
using IcsReader = ics_test::IcsReaderTest;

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
}  // namespace
}  // namespace solmek
