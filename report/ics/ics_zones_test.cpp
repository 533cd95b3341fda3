// Zones and ranges as calendar programs write them: zone names resolved (Windows names,
// vendor prefixes, trailing punctuation, unknown names), clock readings inside a change of
// the clock, exact and nominal durations, system rules before a file's first observance,
// and THISANDFUTURE changes; each read on a Berlin and a New York clock.
#include "report/ics/ics_zones.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/ics_test_calendar.h"

namespace solmek {
namespace {

using ics_test::Calendar;
using ics_test::Date;
using ics_test::ExpectEntriesInEachZone;
using ics_test::kBerlinZone;
using ics_test::kNewYorkZone;

// Flags expected of an entry, by what its event gives. A start without DTEND or DURATION yields
// just the timed kind, and the expected text is then the bare SUMMARY.
constexpr uint16_t kTimed = KindTimed;
// An event with a DTEND or a DURATION carries the end flag, and its expected text starts with the
// end time on the reading clock, as in "04:15a Gap". The end is thus checked through the text, not
// through a field of its own.
constexpr uint16_t kEnd = KindTimed | FlagEndTime;
// Instances of an RRULE or RDATE carry the repeat flag, the first one included. An overridden
// instance keeps it too, as "Lunch (moved)" shows.
constexpr uint16_t kRepeat = KindTimed | FlagRepeat;
constexpr uint16_t kRepeatEnd = KindTimed | FlagRepeat | FlagEndTime;

// Wraps property lines in a VEVENT. `lines` must end with a newline, since END:VEVENT is appended
// straight after it. `uid` is written unchanged, so leading blanks survive, and two calls with the
// same uid give a series and its override, or two copies of one event.
std::string Event(std::string_view uid, std::string_view lines) {
  std::string text = "BEGIN:VEVENT\nUID:";
  text += uid;
  text += "\n";
  text += lines;
  text += "END:VEVENT\n";
  return text;
}

// Walks the whole mapping table in both directions that matter: the lookup must return the row's
// Olson name, and libical must have a zone of that name. A row that passes the first check but
// fails the second would map a Windows name to a zone whose times cannot be read.
TEST(WindowsZones, EveryNameMapsToAZoneOfTheSystem) {
  struct Row {
    std::string_view windows;
    std::string_view olson;
  };
  // The include is expanded inside the braces, so the .inc file may hold nothing but initializers
  // that fit Row: the Windows name first, the Olson name second.
  constexpr Row kTable[] = {
#include "report/ics/windows_zones.inc"
  };
  // Keeps the loop below from passing on a table that has lost most of its rows, where few names
  // would be left to check.
  EXPECT_GT(std::size(kTable), 100u);
  for (const Row& row : kTable) {
    EXPECT_EQ(OlsonZoneOfWindowsName(row.windows), row.olson) << row.windows;
    // libical takes a null-terminated C string, which a string_view does not promise, hence the
    // copy into a std::string.
    EXPECT_NE(icaltimezone_get_builtin_timezone(std::string(row.olson).c_str()), nullptr)
        << row.olson;
  }
  EXPECT_EQ(OlsonZoneOfWindowsName("W. Europe Standard Time"), "Europe/Berlin");
  EXPECT_EQ(OlsonZoneOfWindowsName("Pacific Standard Time"), "America/Los_Angeles");
  EXPECT_EQ(OlsonZoneOfWindowsName("Eastern Standard Time"), "America/New_York");
  // An Olson name is no key of the table and gives none rather than itself, so a caller has to
  // look for system zones separately from this mapping.
  EXPECT_EQ(OlsonZoneOfWindowsName("Europe/Berlin"), std::nullopt);
  EXPECT_EQ(OlsonZoneOfWindowsName(""), std::nullopt);
}

// Times by RFC 5545 3.3.5: a reading in the spring gap takes the offset before the gap, one
// in the autumn repeat is the first occurrence; in a zone of the file and of the system.
TEST(IcsZones, TimesInsideAChangeOfTheClock) {
  // Each event puts a start in a gap or a repeat. "Gap": 02:15 does not exist in Berlin on 29
  // March, so it is read at +01:00 as 01:15 UTC, which the clock shows as 03:15, and one hour
  // later is 04:15. "Repeat": 02:30 on 25 October is the summer reading, 00:30 UTC, and an hour
  // later the clock has gone back and shows 02:30 again. "Weekly" names Paris, for which this
  // calendar is given no VTIMEZONE, so the system's zone has to serve.
  std::string ics = Calendar(
      std::string(kBerlinZone) + std::string(kNewYorkZone) +
      Event("gap", "DTSTART;TZID=Europe/Berlin:20260329T021500\nDURATION:PT1H\nSUMMARY:Gap\n") +
      Event("repeat",
            "DTSTART;TZID=Europe/Berlin:20261025T023000\nDURATION:PT1H\nSUMMARY:Repeat\n") +
      Event("weekly",
            "DTSTART;TZID=Europe/Paris:20260322T023000\nRRULE:FREQ=WEEKLY;COUNT=3\n"
            "SUMMARY:Weekly\n") +
      Event("nygap", "DTSTART;TZID=America/New_York:20260308T023000\nSUMMARY:NY gap\n") +
      Event("nyrepeat",
            "DTSTART;TZID=America/New_York:20261101T013000\nDURATION:PT30M\n"
            "SUMMARY:NY repeat\n"));
  // The Weekly rows show that a shift stays with its own instance: 29 March falls in the gap and
  // appears at 03:30, yet 5 April is back at 02:30. "NY repeat" ends earlier on the New York clock
  // than it starts: 01:30 EDT is 05:30 UTC, and thirty minutes later, 06:00 UTC, is 01:00 EST.
  ExpectEntriesInEachZone(ics, Date(3, 1, 2026), Date(11, 30, 2026),
                          {{"Europe/Berlin",
                            {{kTimed, "03/08/26 08:30:56", "NY gap"},
                             {kRepeat, "03/22/26 02:30:56", "Weekly"},
                             {kEnd, "03/29/26 03:15:56", "04:15a Gap"},
                             {kRepeat, "03/29/26 03:30:56", "Weekly"},
                             {kRepeat, "04/05/26 02:30:56", "Weekly"},
                             {kEnd, "10/25/26 02:30:56", "02:30a Repeat"},
                             {kEnd, "11/01/26 06:30:56", "07:00a NY repeat"}}},
                           {"America/New_York",
                            {{kTimed, "03/08/26 03:30:56", "NY gap"},
                             {kRepeat, "03/21/26 21:30:56", "Weekly"},
                             {kEnd, "03/28/26 21:15:56", "10:15p Gap"},
                             {kRepeat, "03/28/26 21:30:56", "Weekly"},
                             {kRepeat, "04/04/26 20:30:56", "Weekly"},
                             {kEnd, "10/24/26 20:30:56", "09:30p Repeat"},
                             {kEnd, "11/01/26 01:30:56", "01:00a NY repeat"}}}});
}

// DURATION: hours, minutes and seconds are elapsed time, days and weeks go by the clock; an
// RDATE period's own duration too.
TEST(IcsZones, ExactAndNominalDurations) {
  // The Berlin events cross the change of 29 March, the New York ones that of 8 March. PT24H from
  // 12:00 CET ends at 13:00 CEST, while P1D from 13:00 ends at 13:00 after 23 elapsed hours.
  // P1DT1H applies the day on the clock first and then the hour as elapsed time: 13:00 EST to
  // 13:00 EDT the next day, then 14:00. The RDATE period brings its own PT12H, which replaces the
  // event's PT1H for that instance: 20:00 CET to 09:00 CEST.
  std::string ics =
      Calendar(std::string(kBerlinZone) +
               Event("a",
                     "DTSTART;TZID=Europe/Berlin:20260328T120000\nDURATION:PT24H\n"
                     "SUMMARY:Exact day\n") +
               Event("b",
                     "DTSTART;TZID=Europe/Berlin:20260328T130000\nDURATION:P1D\n"
                     "SUMMARY:Nominal day\n") +
               Event("c",
                     "DTSTART;TZID=America/New_York:20260307T120000\nDURATION:PT24H\n"
                     "SUMMARY:Exact NY\n") +
               Event("d",
                     "DTSTART;TZID=America/New_York:20260307T130000\nDURATION:P1DT1H\n"
                     "SUMMARY:Mixed NY\n") +
               Event("s",
                     "DTSTART;TZID=Europe/Berlin:20260321T200000\nDURATION:PT1H\n"
                     "RDATE;VALUE=PERIOD;TZID=Europe/Berlin:20260328T200000/PT12H\n"
                     "SUMMARY:Shift\n"));
  // The second clock tells the two kinds of day apart, because New York has no change on 28 or 29
  // March: the exact day runs from 07:00 to 07:00, the nominal one from 08:00 to 07:00. In Berlin
  // both end at 01:00p.
  ExpectEntriesInEachZone(ics, Date(3, 1, 2026), Date(3, 31, 2026),
                          {{"Europe/Berlin",
                            {{kEnd, "03/07/26 18:00:56", "06:00p Exact NY"},
                             {kEnd, "03/07/26 19:00:56", "07:00p Mixed NY"},
                             {kRepeatEnd, "03/21/26 20:00:56", "09:00p Shift"},
                             {kEnd, "03/28/26 12:00:56", "01:00p Exact day"},
                             {kEnd, "03/28/26 13:00:56", "01:00p Nominal day"},
                             {kRepeatEnd, "03/28/26 20:00:56", "09:00a Shift"}}},
                           {"America/New_York",
                            {{kEnd, "03/07/26 12:00:56", "01:00p Exact NY"},
                             {kEnd, "03/07/26 13:00:56", "02:00p Mixed NY"},
                             {kRepeatEnd, "03/21/26 15:00:56", "04:00p Shift"},
                             {kEnd, "03/28/26 07:00:56", "07:00a Exact day"},
                             {kEnd, "03/28/26 08:00:56", "07:00a Nominal day"},
                             {kRepeatEnd, "03/28/26 15:00:56", "03:00a Shift"}}}});
}

// A VTIMEZONE whose rules begin in 2007 (as some programs write it): earlier times of that
// Olson zone follow the system's rules of the time (summer time from April in 2005).
TEST(IcsZones, SystemRulesBeforeAZonesFirstObservance) {
  // "March 2005" is the deciding event. The zone's own rule, second Sunday of March, would put 20
  // March 2005 in summer time if it were carried back, making 09:00 equal 13:00 UTC. The system's
  // rules for 2005 still have winter time then, so it is 14:00 UTC, or 15:00 in Berlin. The 2026
  // event lies after the first observance and is read by the rules in the file.
  std::string ics = Calendar(
      "BEGIN:VTIMEZONE\nTZID:America/New_York\n"
      "BEGIN:DAYLIGHT\nTZOFFSETFROM:-0500\nTZOFFSETTO:-0400\nTZNAME:EDT\n"
      "DTSTART:20070311T020000\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\nEND:DAYLIGHT\n"
      "BEGIN:STANDARD\nTZOFFSETFROM:-0400\nTZOFFSETTO:-0500\nTZNAME:EST\n"
      "DTSTART:20071104T020000\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\nEND:STANDARD\n"
      "END:VTIMEZONE\n" +
      Event("a", "DTSTART;TZID=America/New_York:20050110T090000\nSUMMARY:Winter 2005\n") +
      Event("b", "DTSTART;TZID=America/New_York:20050320T090000\nSUMMARY:March 2005\n") +
      Event("c", "DTSTART;TZID=America/New_York:20050712T090000\nSUMMARY:Summer 2005\n") +
      Event("d",
            "DTSTART;TZID=America/New_York:20261214T090000\n"
            "DTEND;TZID=America/New_York:20261214T100000\nSUMMARY:Winter 2026\n"));
  // The window spans 2005 to 2026 so that one read covers times on both sides of the zone's first
  // observance in 2007.
  ExpectEntriesInEachZone(ics, Date(1, 1, 2005), Date(12, 31, 2026),
                          {{"Europe/Berlin",
                            {{kTimed, "01/10/05 15:00:56", "Winter 2005"},
                             {kTimed, "03/20/05 15:00:56", "March 2005"},
                             {kTimed, "07/12/05 15:00:56", "Summer 2005"},
                             {kEnd, "12/14/26 15:00:56", "04:00p Winter 2026"}}},
                           {"America/New_York",
                            {{kTimed, "01/10/05 09:00:56", "Winter 2005"},
                             {kTimed, "03/20/05 09:00:56", "March 2005"},
                             {kTimed, "07/12/05 09:00:56", "Summer 2005"},
                             {kEnd, "12/14/26 09:00:56", "10:00a Winter 2026"}}}});
}

// TZIDs the library does not know: Windows names, vendor prefixes and trailing punctuation
// are resolved; what is left stands as written, with one warning per name.
TEST(IcsZones, ZoneNamesResolvedOrWarnedOnce) {
  // "Office Time" is a fixed +03:00 zone that the file defines without the final dot that event d
  // writes; 09:00 there is 06:00 UTC, so 07:00 in Berlin and 01:00 in New York. The Mars name is
  // used three times, over two events, to check that it is reported once. The name shaped like a
  // file path matches no zone and is handled like any other unknown name.
  std::string ics = Calendar(
      "BEGIN:VTIMEZONE\nTZID:Office Time\nBEGIN:STANDARD\nDTSTART:19700101T000000\n"
      "TZOFFSETFROM:+0300\nTZOFFSETTO:+0300\nEND:STANDARD\nEND:VTIMEZONE\n" +
      Event("a",
            "DTSTART;TZID=W. Europe Standard Time:20261214T090000\n"
            "DTEND;TZID=W. Europe Standard Time:20261214T100000\nSUMMARY:Windows Berlin\n") +
      Event("b",
            "DTSTART;TZID=Pacific Standard Time:20261214T090000\n"
            "SUMMARY:Windows Pacific\n") +
      Event("c",
            "DTSTART;TZID=/mozilla.org/20070129_1/America/New_York:20261215T090000\n"
            "SUMMARY:Mozilla\n") +
      Event("d", "DTSTART;TZID=Office Time.:20261216T090000\nSUMMARY:Office\n") +
      Event("e",
            "DTSTART;TZID=Mars/Olympus_Mons:20261217T090000\n"
            "DTEND;TZID=Mars/Olympus_Mons:20261217T100000\nSUMMARY:Mars\n") +
      Event("f", "DTSTART;TZID=../../../../etc/passwd:20261218T090000\nSUMMARY:Path\n") +
      Event("g", "DTSTART;TZID=Mars/Olympus_Mons:20261219T090000\nSUMMARY:Mars again\n"));
  // A resolved zone shows as a different hour on each clock: 09:00 Pacific is 18:00 in Berlin and
  // 12:00 in New York. The Mars and Path rows read 09:00 on both, which is what a floating time
  // must do once its TZID has been removed.
  ExpectEntriesInEachZone(ics, Date(12, 1, 2026), Date(12, 31, 2026),
                          {{"Europe/Berlin",
                            {{kEnd, "12/14/26 09:00:56", "10:00a Windows Berlin"},
                             {kTimed, "12/14/26 18:00:56", "Windows Pacific"},
                             {kTimed, "12/15/26 15:00:56", "Mozilla"},
                             {kTimed, "12/16/26 07:00:56", "Office"},
                             {kEnd, "12/17/26 09:00:56", "10:00a Mars"},
                             {kTimed, "12/18/26 09:00:56", "Path"},
                             {kTimed, "12/19/26 09:00:56", "Mars again"}}},
                           {"America/New_York",
                            {{kEnd, "12/14/26 03:00:56", "04:00a Windows Berlin"},
                             {kTimed, "12/14/26 12:00:56", "Windows Pacific"},
                             {kTimed, "12/15/26 09:00:56", "Mozilla"},
                             {kTimed, "12/16/26 01:00:56", "Office"},
                             {kEnd, "12/17/26 09:00:56", "10:00a Mars"},
                             {kTimed, "12/18/26 09:00:56", "Path"},
                             {kTimed, "12/19/26 09:00:56", "Mars again"}}}});

  // The entries are checked above; this further read is for the warnings in the result. They are
  // expected in the order in which the names first occur, and the resolved names must leave none.
  ICalendarSettings settings;
  settings.beginDate = Date(12, 1, 2026);
  settings.endDate = Date(12, 31, 2026);
  AppointmentTable table;
  ICalendarResult r = ReadICalendar(ics, settings, table);
  EXPECT_EQ(r.warnings,
            (std::vector<std::string>{
                "  *** Warning: - Unknown Time Zone Mars/Olympus_Mons, times shown as written",
                "  *** Warning: - Unknown Time Zone ../../../../etc/passwd, times shown as "
                "written"}));
}

// Values that begin with blanks keep them (Outlook names a zone " 1"), a TZID finds its zone
// exactly and then with blanks trimmed off both names, and a VTIMEZONE without any STANDARD or
// DAYLIGHT is none: its name is resolved as one without a VTIMEZONE. Each file is read on both
// clocks, its events parsed one at a time and as one tree.
TEST(IcsZones, BlankLedValuesAndZonesWithoutObservances) {
  // " 1" keeps Berlin's rules, "1" is three hours ahead all year, " Hub " five and a half.
  auto zone = [](std::string_view tzid, std::string_view parts) {
    // `tzid` goes straight after the colon, so its blanks become part of the name. Empty `parts`
    // gives a VTIMEZONE without observances; otherwise `parts` must end with a newline.
    return "BEGIN:VTIMEZONE\nTZID:" + std::string(tzid) + "\n" + std::string(parts) +
           "END:VTIMEZONE\n";
  };
  // Cuts the observances out of the shared Berlin zone so they can be put under another name. The
  // cut starts at the first BEGIN:DAYLIGHT, so the constant must have its DAYLIGHT block ahead of
  // its STANDARD one for both to be taken. Without that marker, substr would throw.
  const std::string berlinRules(
      kBerlinZone.substr(kBerlinZone.find("BEGIN:DAYLIGHT"),
                         kBerlinZone.find("END:VTIMEZONE") - kBerlinZone.find("BEGIN:DAYLIGHT")));
  // Equal from and to offsets with a start in 1970 and no RRULE give one offset for the December
  // 2026 dates used below.
  auto fixed = [](std::string_view offset) {
    return "BEGIN:STANDARD\nDTSTART:19700101T000000\nTZOFFSETFROM:" + std::string(offset) +
           "\nTZOFFSETTO:" + std::string(offset) + "\nEND:STANDARD\n";
  };
  // The zones differ in offset so that a match with the wrong one shows as a wrong hour. For a
  // start at 11:00, " 1" gives 10:00 UTC, "1" gives 08:00 UTC and " Hub " gives 05:30 UTC.
  const std::string blankOne = zone(" 1", berlinRules);
  const std::string plainOne = zone("1", fixed("+0300"));
  const std::string hub = zone(" Hub ", fixed("+0530"));
  const std::string mars =
      "  *** Warning: - Unknown Time Zone Mars/Olympus_Mons, times shown as written";
  // One file body with the entries expected on each clock, in table order, and its warnings. The
  // expectations hold for both ways of parsing, so a row has no separate set for them.
  struct Row {
    const char* name;
    std::string body;
    std::vector<ics_test::Seen> berlin;
    std::vector<ics_test::Seen> newYork;
    std::vector<std::string> warnings;
  };
  // Unfolding removes the line break and one blank, so a continuation line that starts with two
  // blanks leaves one in the value: " Folded after a blank", and the UID " c" that matches the
  // older copy. With both "1" and " 1" present, an exact match has to win before blanks are
  // trimmed, otherwise "Plain one" and "Blank one" would fall into the same zone and show the same
  // hour. The empty zones must not count as found, or their names would never reach the Windows or
  // system lookup.
  const Row rows[] = {
      {"summary with two leading blanks, and one after a fold",
       Event("a", "DTSTART:20261214T090000\nSUMMARY:  Two leading blanks\n") +
           Event("b", "DTSTART:20261214T100000\nSUMMARY:\n  Folded after a blank\n"),
       {{kTimed, "12/14/26 09:00:56", "  Two leading blanks"},
        {kTimed, "12/14/26 10:00:56", " Folded after a blank"}},
       {{kTimed, "12/14/26 09:00:56", "  Two leading blanks"},
        {kTimed, "12/14/26 10:00:56", " Folded after a blank"}},
       {}},
      // The newer copy is read in the tree (its UID is folded), the older one parsed alone.
      {"copies of one blank-led UID",
       Event(" c", "SEQUENCE:0\nDTSTART:20261214T090000\nSUMMARY:Old copy\n") +
           "BEGIN:VEVENT\nUID:\n  c\nSEQUENCE:1\nDTSTART:20261214T100000\nSUMMARY:New copy\n"
           "END:VEVENT\n",
       {{kTimed, "12/14/26 10:00:56", "New copy"}},
       {{kTimed, "12/14/26 10:00:56", "New copy"}},
       {}},
      {"zone \" 1\" named as TZID= 1",
       blankOne + Event("o",
                        "DTSTART;TZID= 1:20261214T110000\nDTEND;TZID= 1:20261214T120000\n"
                        "SUMMARY:Outlook\n"),
       {{kEnd, "12/14/26 11:00:56", "12:00p Outlook"}},
       {{kEnd, "12/14/26 05:00:56", "06:00a Outlook"}},
       {}},
      {"zone \" 1\" named as TZID=1",
       blankOne + Event("o", "DTSTART;TZID=1:20261214T110000\nSUMMARY:Outlook\n"),
       {{kTimed, "12/14/26 11:00:56", "Outlook"}},
       {{kTimed, "12/14/26 05:00:56", "Outlook"}},
       {}},
      {"zone \" Hub \" named without its blanks and with the first only",
       hub + Event("h", "DTSTART;TZID=Hub:20261214T110000\nSUMMARY:Hub\n") +
           Event("q", "DTSTART;TZID=\" Hub\":20261214T120000\nSUMMARY:Quoted hub\n"),
       {{kTimed, "12/14/26 06:30:56", "Hub"}, {kTimed, "12/14/26 07:30:56", "Quoted hub"}},
       {{kTimed, "12/14/26 00:30:56", "Hub"}, {kTimed, "12/14/26 01:30:56", "Quoted hub"}},
       {}},
      {"zones \"1\" and \" 1\", each named exactly",
       plainOne + blankOne + Event("p", "DTSTART;TZID=1:20261214T110000\nSUMMARY:Plain one\n") +
           Event("b", "DTSTART;TZID= 1:20261214T110000\nSUMMARY:Blank one\n"),
       {{kTimed, "12/14/26 09:00:56", "Plain one"}, {kTimed, "12/14/26 11:00:56", "Blank one"}},
       {{kTimed, "12/14/26 03:00:56", "Plain one"}, {kTimed, "12/14/26 05:00:56", "Blank one"}},
       {}},
      // 13:00 in Auckland in December is 00:00 UTC (NZDT, 13 hours ahead).
      {"empty zone of a Windows name",
       zone("New Zealand Standard Time", "") +
           Event("w", "DTSTART;TZID=New Zealand Standard Time:20261214T130000\nSUMMARY:NZ\n"),
       {{kTimed, "12/14/26 01:00:56", "NZ"}},
       {{kTimed, "12/13/26 19:00:56", "NZ"}},
       {}},
      {"empty zone of a system zone's name",
       zone("Pacific/Auckland", "") +
           Event("i",
                 "DTSTART;TZID=Pacific/Auckland:20261214T130000\n"
                 "DTEND;TZID=Pacific/Auckland:20261214T140000\nSUMMARY:Auckland\n"),
       {{kEnd, "12/14/26 01:00:56", "02:00a Auckland"}},
       {{kEnd, "12/13/26 19:00:56", "08:00p Auckland"}},
       {}},
      {"empty zone of an unknown name",
       zone("Mars/Olympus_Mons", "") +
           Event("m", "DTSTART;TZID=Mars/Olympus_Mons:20261214T130000\nSUMMARY:Mars\n"),
       {{kTimed, "12/14/26 13:00:56", "Mars"}},
       {{kTimed, "12/14/26 13:00:56", "Mars"}},
       {mars}},
  };
  ICalendarSettings settings;
  // Starts a day before the events because 13:00 in Auckland on 14 December is 19:00 on 13
  // December in New York.
  settings.beginDate = Date(12, 13, 2026);
  settings.endDate = Date(12, 15, 2026);
  for (const Row& row : rows) {
    std::string ics = Calendar(row.body);
    for (const char* clock : {"Europe/Berlin", "America/New_York"}) {
      ics_test::UseZone(clock);
      // The same text is read by both parsing paths against the same expectations, so a difference
      // in how either resolves zones or keeps blanks shows up as a failure.
      for (bool oneAtATime : {true, false}) {
        // Every combination fails at the same source lines, so the trace names the row, the clock
        // and the parsing mode.
        SCOPED_TRACE(std::string(row.name) + " on " + clock +
                     (oneAtATime ? ", one at a time" : ", as one tree"));
        // A fresh table for each read, since the comparison below covers the whole list of entries
        // and leftovers would break it.
        AppointmentTable table;
        ICalendarReadStats stats;
        ICalendarResult r = ReadICalendarCounted(ics, settings, table, oneAtATime, stats);
        // The streamed operand is evaluated only when the expectation fails, which is when
        // `problem` holds a value to dereference.
        EXPECT_FALSE(r.problem) << *r.problem;
        EXPECT_EQ(r.warnings, row.warnings);
        // Wrapping the pointer in a string_view compares the text; comparing two char pointers
        // would compare addresses.
        EXPECT_EQ(ics_test::Entries(table),
                  std::string_view(clock) == "Europe/Berlin" ? row.berlin : row.newYork);
      }
    }
  }
  // The loop ends on New York; this keeps that clock from staying in effect for tests that run
  // later in the process.
  ics_test::UseZone("UTC");
}

// RECURRENCE-ID;RANGE=THISANDFUTURE changes that instance and every later one (start shift,
// length, texts); a cancelled one ends the series there; an override's own RDATE list adds
// its instances.
TEST(IcsZones, ThisAndFutureChangesAndOverrideRecurrenceDates) {
  // "Review" falls on 1, 8, 15, 22 and 29 December. The change at the 15th moves the start by one
  // day and five hours and makes it 90 minutes long, so the rest become the 16th, 23rd and 30th
  // from 14:00 to 15:30. "Stand-up" has its cancelling override ahead of the series in the file,
  // so the result must not depend on their order. "Lunch" has an override without RANGE, which
  // replaces the 9th alone and leaves the 16th as it was.
  std::string ics =
      Calendar(std::string(kBerlinZone) +
               Event("s",
                     "DTSTART;TZID=Europe/Berlin:20261201T090000\n"
                     "DTEND;TZID=Europe/Berlin:20261201T100000\n"
                     "RRULE:FREQ=WEEKLY;COUNT=5\nSUMMARY:Review\n") +
               Event("s",
                     "RECURRENCE-ID;RANGE=THISANDFUTURE;TZID=Europe/Berlin:20261215T090000\n"
                     "DTSTART;TZID=Europe/Berlin:20261216T140000\n"
                     "DTEND;TZID=Europe/Berlin:20261216T153000\nSUMMARY:Review (Wednesdays)\n") +
               Event("c",
                     "RECURRENCE-ID;RANGE=THISANDFUTURE;TZID=Europe/Berlin:20261209T080000\n"
                     "DTSTART;TZID=Europe/Berlin:20261209T080000\nSTATUS:CANCELLED\n"
                     "SUMMARY:Stand-up\n") +
               Event("c",
                     "DTSTART;TZID=Europe/Berlin:20261207T080000\n"
                     "RRULE:FREQ=DAILY;COUNT=5\nSUMMARY:Stand-up\n") +
               Event("r",
                     "DTSTART;TZID=Europe/Berlin:20261202T120000\n"
                     "RRULE:FREQ=WEEKLY;COUNT=3\nSUMMARY:Lunch\n") +
               Event("r",
                     "RECURRENCE-ID;TZID=Europe/Berlin:20261209T120000\n"
                     "DTSTART;TZID=Europe/Berlin:20261210T120000\n"
                     "RDATE;TZID=Europe/Berlin:20261211T120000,20261210T120000\n"
                     "SUMMARY:Lunch (moved)\n"));
  // The override's RDATE list repeats its own DTSTART, 10 December, and that day must still appear
  // once. "Stand-up" stops after the 8th although its rule counts five days, because the
  // cancellation takes the 9th and what follows.
  ExpectEntriesInEachZone(ics, Date(12, 1, 2026), Date(12, 31, 2026),
                          {{"Europe/Berlin",
                            {{kRepeatEnd, "12/01/26 09:00:56", "10:00a Review"},
                             {kRepeat, "12/02/26 12:00:56", "Lunch"},
                             {kRepeat, "12/07/26 08:00:56", "Stand-up"},
                             {kRepeat, "12/08/26 08:00:56", "Stand-up"},
                             {kRepeatEnd, "12/08/26 09:00:56", "10:00a Review"},
                             {kRepeat, "12/10/26 12:00:56", "Lunch (moved)"},
                             {kRepeat, "12/11/26 12:00:56", "Lunch (moved)"},
                             {kRepeat, "12/16/26 12:00:56", "Lunch"},
                             {kRepeatEnd, "12/16/26 14:00:56", "03:30p Review (Wednesdays)"},
                             {kRepeatEnd, "12/23/26 14:00:56", "03:30p Review (Wednesdays)"},
                             {kRepeatEnd, "12/30/26 14:00:56", "03:30p Review (Wednesdays)"}}},
                           {"America/New_York",
                            {{kRepeatEnd, "12/01/26 03:00:56", "04:00a Review"},
                             {kRepeat, "12/02/26 06:00:56", "Lunch"},
                             {kRepeat, "12/07/26 02:00:56", "Stand-up"},
                             {kRepeat, "12/08/26 02:00:56", "Stand-up"},
                             {kRepeatEnd, "12/08/26 03:00:56", "04:00a Review"},
                             {kRepeat, "12/10/26 06:00:56", "Lunch (moved)"},
                             {kRepeat, "12/11/26 06:00:56", "Lunch (moved)"},
                             {kRepeat, "12/16/26 06:00:56", "Lunch"},
                             {kRepeatEnd, "12/16/26 08:00:56", "09:30a Review (Wednesdays)"},
                             {kRepeatEnd, "12/23/26 08:00:56", "09:30a Review (Wednesdays)"},
                             {kRepeatEnd, "12/30/26 08:00:56", "09:30a Review (Wednesdays)"}}}});
}

// Zones that no TZID names go before parsing, and later copies of a name in one calendar;
// a name with trailing punctuation, a reference folded across lines and a quoted one keep
// theirs; a file with fewer zones to leave out is read as it stands.
TEST(WithoutUnusedZones, KeepsTheZonesTheEventsName) {
  // Lines end in CRLF here, unlike the other calendars in these tests, so the scan has to cope
  // with a carriage return after each name.
  auto zone = [](const std::string& name) {
    return "BEGIN:VTIMEZONE\r\nTZID:" + name +
           "\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0100\r\n"
           "TZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
  };
  // The search resumes one character after each match, and the length is never zero in the calls
  // below, so the loop moves forward until find gives npos.
  auto count = [](const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  // Three forms of reference. "Fol" and "ded/Name" join into Folded/Name once the fold is removed.
  // In event c the first TZID sits inside the quoted value of X-A and is plain text; the real
  // parameter is the lower-case tzid after it, whose quotes are not part of the name.
  const std::string events =
      "BEGIN:VEVENT\r\nUID:a\r\nDTSTART;TZID=Europe/Berlin:20261214T090000\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:b\r\nDTSTART;TZID=Fol\r\n ded/Name:20261214T090000\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:c\r\nDTSTART;X-A=\"a;TZID=No/Zone\";tzid=\"Quoted/Name\":20261214T"
      "090000\r\nEND:VEVENT\r\n";
  std::string zones;
  // Of 159 zones in the file, these 150 have no reference. With the six surplus copies added
  // below, 156 would go, well above the threshold of 100.
  for (int i = 0; i < 150; ++i) zones += zone("Unused/" + std::to_string(i));
  // Three rounds make two later copies of each name that is in use. "Europe/Berlin." is referenced
  // without its dot, so both sides must be compared with trailing punctuation removed.
  for (int i = 0; i < 3; ++i) {
    zones += zone("Europe/Berlin.") + zone("Folded/Name") + zone("Quoted/Name");
  }
  std::string file = "BEGIN:VCALENDAR\r\n" + zones + events + "END:VCALENDAR\r\n";
  std::optional<std::string> kept = WithoutUnusedZones(file);
  // An assertion rather than an expectation, because the lines below dereference the optional.
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(count(*kept, "BEGIN:VTIMEZONE"), 3u);
  // The zone that stays keeps its name as written, dot included. Searching up to the line break
  // makes the whole name count, not a beginning of it.
  EXPECT_EQ(count(*kept, "TZID:Europe/Berlin.\r\n"), 1u);
  EXPECT_EQ(count(*kept, "TZID:Folded/Name\r\n"), 1u);
  EXPECT_EQ(count(*kept, "TZID:Quoted/Name\r\n"), 1u);
  EXPECT_EQ(count(*kept, "Unused/"), 0u);
  // The text outside the zones must come through byte for byte, with the fold and the quoted
  // parameters still in place.
  EXPECT_TRUE(kept->ends_with(events + "END:VCALENDAR\r\n"));

  // Each calendar keeps its own copy.
  std::string two = file + file;
  kept = WithoutUnusedZones(two);
  ASSERT_TRUE(kept.has_value());
  // Copies are tracked for each calendar: three zones stay in each half. If names were remembered
  // across the whole text, the second calendar would lose its zones and the count would be 3.
  EXPECT_EQ(count(*kept, "BEGIN:VTIMEZONE"), 6u);

  std::string few = "BEGIN:VCALENDAR\r\n";
  // None of these 99 zones is referenced, so all could go, but that is one short of
  // kZonesDroppedAtLeast.
  for (int i = 0; i < 99; ++i) few += zone("Unused/" + std::to_string(i));
  few += events + "END:VCALENDAR\r\n";
  // No value means that the caller reads the original text; it does not stand for an empty result.
  EXPECT_FALSE(WithoutUnusedZones(few).has_value());
}

}  // namespace
}  // namespace solmek
