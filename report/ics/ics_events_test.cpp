// The iCalendar reader's events and to-dos: durations, alarms, notes, tasks, broken files
// and the example and exported calendars.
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

// Each event carries a DTEND and a DURATION that disagree, and the expected entries follow the
// DTEND. Talk ends at 10:30, not two hours after 09:30; Tea ends at 16:30, not 16:15; Fair covers
// three days, not one.
TEST_F(IcsReader, EndAndDurationTogether) {
  // Takes the two properties as `first` and `second`, so that the same event can be written in
  // either order.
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
  // The end date of an all-day event is not covered: 17 December makes the 16th the last day.
  const std::string fairEnd = "DTEND;VALUE=DATE:20261217";
  // The DTEND has to win whichever line comes first in the file.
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
    // New York is six hours behind Berlin in December, so 09:30 becomes 03:30 and the shown end
    // moves with it, while the all-day Fair keeps its dates. Tea starts on the 15th, and its
    // endless rule is cut by the range after the 16th.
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
  // Priority 1 comes before priority 3 although it is second in the file, and the seconds of the
  // stamps rise in that order. The texts are padded to 63 characters with the priority as the
  // 64th: 18 + 45 + 1 and 16 + 47 + 1.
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
  // On a UTC clock the expected hour shows the zone's offset directly.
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
  // With both rules gone, the later start decides: STANDARD from October 1970 follows DAYLIGHT
  // from March 1970, so +0100 holds in 2026 and 09:30 becomes 08:30.
  std::vector<Seen> expected{{KindTimed, "12/14/26 08:30:56", "Dentist"}};
  EXPECT_EQ(Entries(table), expected);
}

// A yearly rule of week numbers without BYDAY falls on the start's weekday (libical 3.0
// crashed on it); a zone rule of week numbers, which no real zone has, is dropped (libical's
// expansion of the zone crashed on it or never ended).
TEST_F(IcsReader, YearlyRulesOfWeekNumbers) {
  // UTC again, so that the entry in the odd zone shows which offset was used.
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
  // January alone is read, so the rule for weeks 2 and 33 can give just its first week; the other
  // falls in August.
  ICalendarResult r = Read(ics, Date(1, 1, 1997), Date(1, 31, 1997));
  EXPECT_FALSE(r.problem) << *r.problem;
  const uint16_t kRepeat = KindTimed | FlagRepeat;
  // The start's weekday is Saturday, and the Saturday of the week from 6 January is the 11th. The
  // all-day and the timed rule must agree on it.
  std::vector<Seen> expected{
      {KindDay | FlagRepeat, "01/11/97 00:00:00", "Week two"},
      {kRepeat, "01/11/97 10:00:56", "Weeks two and 33"},
      {KindTimed, "01/12/97 11:00:56", "Odd zone"},  // +0100 since August 1970
  };
  EXPECT_EQ(Entries(table), expected);
}

// Covers the three ways to give an all-day length: a DTEND of 27 December covers the 25th and
// 26th, P3D covers three days, and neither of them means one day. The holiday flag comes from the
// second of two categories, so the whole list has to be searched.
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
  // The raw text, which Entries() would trim: a day entry is padded to 61 characters, here 3 + 58.
  // Eve stands at 1 as the earliest entry, though it is the last in the file.
  EXPECT_EQ(table.At(1).text, "Eve" + std::string(58, ' '));
}

// The end may come from a DTEND or a DURATION: 75 minutes after 12:00 is 13:15, shown as "01:15p".
// A VALARM sets the alarm flag, and its trigger of 15 minutes does not move the entry's time.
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

  // The same calendar goes into a fresh table, since reading adds to the entries already there.
  settings.hours24 = true;
  AppointmentTable hours24;
  ReadICalendar(ics, settings, hours24);
  EXPECT_EQ(Entries(hours24)[1].text, "13:15 Lunch");
}

// Checks the note block byte by byte: escaped line breaks become CR LF, long lines are wrapped at
// 64 characters, the blank line in the middle stays and those at the end go.
TEST_F(IcsReader, DescriptionBecomesTheNote) {
  // The first row can hold 59 characters, up to "sixty-four", as the next word would bring it to
  // 70. The rest, 62 characters, fits on a second row.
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
  // Both events are on this one day, so the entry with a note and the one with an empty
  // DESCRIPTION come from the same read.
  Read(ics, Date(12, 14, 2026), Date(12, 14, 2026));
  ASSERT_EQ(table.Count(), 2);
  const Appointment& xray = table.At(1);
  EXPECT_EQ(xray.kind, KindTimed | FlagNotes);
  ASSERT_NE(xray.notes, nullptr);
  // The last word has 74 characters and no blank to wrap at, so it is cut hard after 64 and its
  // last ten digits go on a row of their own.
  std::string body =
      "Bring the X-ray pictures\r\nParking at the back\r\n\r\n"
      "The long line of this note runs on well past the sixty-four\r\n"
      "characters that a note line shows, so it is wrapped at a blank\r\n"
      "Abc_012345678901234567890123456789012345678901234567890123456789\r\n"
      "0123456789";
  // The body ends with a zero byte, which the size counts.
  body += '\0';
  // The block opens with its own total size in two bytes, the low one first. Here that is 251 + 2
  // = 253, which still fits the first byte; a text longer by three characters would need the
  // second, and this line would no longer hold.
  std::vector<uint8_t> bytes{static_cast<uint8_t>(body.size() + 2), 0};
  bytes.insert(bytes.end(), body.begin(), body.end());
  EXPECT_EQ(xray.notes->bytes, bytes);
  EXPECT_EQ(xray.notes->Size(), body.size() + 2);
  // An empty DESCRIPTION is no note.
  EXPECT_EQ(table.At(2).kind, KindTimed);
  EXPECT_EQ(table.At(2).notes, nullptr);

  // Notes switched off leave out the block but not the flag: the entry still says that the event
  // has a note.
  settings.printNotes = false;
  AppointmentTable withoutNotes;
  ReadICalendar(ics, settings, withoutNotes);
  EXPECT_EQ(withoutNotes.At(1).kind, KindTimed | FlagNotes);
  EXPECT_EQ(withoutNotes.At(1).notes, nullptr);
}

// A repeated event with a description far beyond one block: 200 lines of 28 to 30 characters and
// their line ends come to about 6290 bytes.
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
  // The same pointer, not merely equal bytes: the block is made for the first occurrence and used
  // again by the others.
  EXPECT_EQ(table.At(3).notes, note);
  // The two bounds belong together. A line with its ending takes at most 32 bytes, so a block
  // filled with whole lines up to 4090 must come out above 4000; a smaller one would have lost
  // text without need.
  EXPECT_LE(note->bytes.size(), 4090u);
  EXPECT_GT(note->bytes.size(), 4000u);
  // The size in the first two bytes must match the bytes held, also after the text was cut.
  EXPECT_EQ(note->Size(), note->bytes.size());
  EXPECT_EQ(note->bytes.back(), 0);
  // Whole lines only: the body ends with a line of the agenda, not with its separator.
  std::string body(note->bytes.begin() + 2, note->bytes.end() - 1);
  EXPECT_TRUE(body.ends_with(" of a very long agenda")) << body.substr(body.size() - 30);
}

// Cancelling works in two ways here. The single event is left out when it is read; the cancelled
// override gives no entry itself, yet still removes 15 December from its master.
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
  // COUNT=3 counts the 14th, 15th and 16th before the override is applied, so no fourth evening on
  // the 17th fills the gap.
  std::vector<Seen> expected{
      {kRepeat, "12/14/26 18:00:56", "Choir"},
      {kRepeat, "12/16/26 18:00:56", "Choir"},
  };
  EXPECT_EQ(Entries(table), expected);
}

// Extra has no RRULE: its RDATE list alone makes it recurring, with DTSTART as an instance of its
// own and the repeat flag on each. The EXDATE is a bare date and still removes the instance at
// 10:00 on 5 December.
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
  // The range crosses the new year, so the yearly rules are met on either side of it: Founded and
  // Wedding day in December 2026, Birthday in January 2027, once each.
  Read(ics, Date(12, 1, 2026), Date(1, 31, 2027));
  const uint16_t kRepeat = KindTimed | FlagRepeat;
  // The old rules keep their month, day and clock time over more than a century: 2 December from
  // 1899, and 07:30 in Berlin from 1950.
  std::vector<Seen> expected{
      {kRepeat, "12/01/26 08:00:56", "Extra"},
      {KindDay | FlagRepeat, "12/02/26 00:00:00", "Founded"},
      {kRepeat, "12/03/26 09:00:56", "Extra"},
      {kRepeat, "12/04/26 07:30:56", "Wedding day"},
      {KindDay | FlagRepeat, "01/02/27 00:00:00", "Birthday"},
  };
  EXPECT_EQ(Entries(table), expected);
}

// Of the eight to-dos five become tasks. The completed one, the cancelled one and the one due
// after the range are left out, while the one due on 1 December is overdue and stays, under its
// own date.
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
  // Five tasks and the one event. Checked first, as the At() calls below need these entries to
  // exist.
  ASSERT_EQ(table.Count(), 6);
  // The event comes first in the fill order, the tasks after it, by due date and priority.
  EXPECT_EQ(table.At(1).kind, KindTimed);
  // Builds a task's 64 characters: 49 for the summary, 14 for the category and one for the
  // priority. A to-do with several categories shows its first, so "Car,Errands" gives "Car".
  auto taskText = [](std::string d, std::string s, char c) {
    return d + std::string(49 - d.size(), ' ') + s + std::string(14 - s.size(), ' ') + c;
  };
  // The seconds rise by two within a day and start again at 2 on the next. Tasks without a
  // priority come before priority 1, and a DUE with a time of day is filed under its day like the
  // others.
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

  // Turned round, tasks carry hour 25, beyond the hours of a day, so they sort behind the timed
  // entries. In `late` the event is again entry 1, which makes entry 2 a task.
  settings.tasksFirst = false;
  AppointmentTable late;
  ReadICalendar(ics, settings, late);
  EXPECT_EQ(StampHour(late.At(2).stamp), 25);
}

// The summary mixes characters of two, three and four bytes in UTF-8 with an escaped comma; the
// text must come out unchanged but for the backslash.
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

// Starts with a table that has two places left and checks that what does not fit is counted
// exactly.
TEST_F(IcsReader, TableLimitCountsSkippedEntries) {
  while (table.Count() < AppointmentLimit - 2) table.NewEntry();
  std::string ics = Calendar(
      "BEGIN:VEVENT\nUID:d\nDTSTART;TZID=Europe/Berlin:20261201T090000\n"
      "RRULE:FREQ=DAILY\nSUMMARY:Daily\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:h\nDTSTART;VALUE=DATE:20261210\nDTEND;VALUE=DATE:20261212\n"
      "SUMMARY:Away\nEND:VEVENT\n"
      "BEGIN:VTODO\nUID:t\nDUE;VALUE=DATE:20261205\nSUMMARY:Task\nEND:VTODO\n");
  // The daily rule has no end, so the range bounds it: 31 occurrences in December. They must be
  // walked well past the two free places, or the count of skipped entries would fall short.
  Read(ics, Date(12, 1, 2026), Date(12, 31, 2026));
  EXPECT_EQ(table.Count(), AppointmentLimit);
  // 31 days of Daily, two days of Away and one task want a place and two get one, so 32 are
  // skipped.
  EXPECT_EQ(table.skipped, 31 + 2 + 1 - 2);
}

// A broken file yields both a reason and the entries that could still be read; each case checks
// the exact wording and the number of entries.
TEST_F(IcsReader, BrokenFilesGiveTheReasonAndWhatWasRead) {
  // A sound event put beside the fault in several cases, to show that reading goes on after or
  // before it.
  std::string good =
      "BEGIN:VEVENT\nUID:a\nDTSTART;TZID=Europe/Berlin:20261214T090000\nSUMMARY:First\n"
      "END:VEVENT\n";
  // `entries` is what remains despite the fault. The file cut short still gives its unfinished
  // event, while the event whose DTSTART was removed has no start left and gives none, so just the
  // sound one counts.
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
  // One day is enough, since the readable events of the cases start on it.
  settings.beginDate = Date(12, 14, 2026);
  settings.endDate = settings.beginDate;
  for (const Case& c : cases) {
    AppointmentTable t;
    ICalendarResult r = ReadICalendar(c.ics, settings, t);
    // Stops the test when there is no reason, because the next line reads the optional's value.
    ASSERT_TRUE(r.problem) << c.name;
    EXPECT_EQ(*r.problem, c.reason) << c.name;
    EXPECT_EQ(t.Count(), c.entries) << c.name;
  }
}

// Properties with nothing after the colon are allowed and must not be reported as a problem, nor
// keep the event from being entered.
TEST_F(IcsReader, EmptyPropertiesAreNoProblem) {
  std::string ics = Calendar(
      "BEGIN:VEVENT\nUID:a\nDTSTART;TZID=Europe/Berlin:20261214T090000\nSUMMARY:Meeting\n"
      "LOCATION:\nDESCRIPTION:\nCATEGORIES:\nEND:VEVENT\n");
  settings.beginDate = Date(12, 14, 2026);
  settings.endDate = settings.beginDate;
  // The three bytes in front are the UTF-8 byte order mark, which must not hide the BEGIN line
  // behind it.
  ICalendarResult r = ReadICalendar("\xEF\xBB\xBF" + ics, settings, table);
  EXPECT_FALSE(r.problem) << *r.problem;
  EXPECT_EQ(table.Count(), 1);
}

// Every prefix of a calendar reads without a crash: either cleanly or with a reason.
TEST_F(IcsReader, EveryCutOfAFileReadsCleanly) {
  // Has a zone, a rule, an exception, an alarm and a to-do, so that the cuts fall inside each kind
  // of component and within their lines.
  std::string ics = Calendar(std::string(kBerlinZone) +
                             "BEGIN:VEVENT\nUID:a\nDTSTART;TZID=Europe/Berlin:20261214T090000\n"
                             "DTEND;TZID=Europe/Berlin:20261214T100000\nRRULE:FREQ=WEEKLY\n"
                             "EXDATE;TZID=Europe/Berlin:20261221T090000\nSUMMARY:Weekly\n"
                             "DESCRIPTION:Two\\nlines\n"
                             "BEGIN:VALARM\nTRIGGER:-PT5M\nACTION:DISPLAY\nEND:VALARM\n"
                             "END:VEVENT\n"
                             "BEGIN:VTODO\nUID:t\nDUE;VALUE=DATE:20261215\nSUMMARY:Task\n"
                             "END:VTODO\n");
  // The bound is inclusive: length 0 is the empty file and the last round is the whole one.
  for (size_t length = 0; length <= ics.size(); ++length) {
    AppointmentTable t;
    // The view ends inside a longer string, with no terminating zero at its end. A reader that ran
    // past the given length would see the rest of the calendar.
    ICalendarResult r = ReadICalendar(std::string_view(ics).substr(0, length),
                                      {Date(12, 1, 2026), Date(12, 31, 2026)}, t);
    // A loose upper bound against runaway output. A cut before the EXDATE line brings 21 December
    // back, but loses the to-do as well, and so stays at three entries.
    ASSERT_LE(t.Count(), 5) << length;
    if (length == ics.size()) {
      EXPECT_FALSE(r.problem);
      EXPECT_EQ(t.Count(), 3);  // 12/14 and 12/28 (12/21 is excepted), and the task
    }
  }
}

// Reads in binary, so that line ends reach the reader as the file has them. A file that cannot be
// opened gives an empty string, which is why the callers check for that first.
std::string FileContent(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// The example of README.md reads as README.md says.
TEST_F(IcsReader, ExampleCalendar) {
  std::string ics = FileContent(std::filesystem::path(EXAMPLES_DIR) / "december.ics");
  // Without this a missing example would show up as a puzzling difference in the entries.
  ASSERT_FALSE(ics.empty());
  // Two weeks from Monday the 14th; the task due on the 11th is overdue and still listed.
  ICalendarResult r = Read(ics, Date(12, 14, 2026), Date(12, 27, 2026));
  EXPECT_FALSE(r.problem) << *r.problem;
  const uint16_t kMeeting = KindTimed | FlagRepeat | FlagEndTime;
  // The meeting of Monday the 21st is missing because its override moved it to the 22nd. That
  // entry keeps the repeat flag but takes its texts from the override, which has no description,
  // hence no notes flag. The task texts are again 49, 14 and 1 characters wide.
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
  // The exports are optional: a machine without the folder skips the test instead of failing it.
  if (!std::filesystem::is_directory(dir)) {
    GTEST_SKIP() << "no exports of calendar programs at " << dir;
  }
  // The clock decides in which month an event near midnight falls, so it is fixed before the
  // counts below are compared.
  UseZone("UTC");
  // `month` is the first day of the month to read, and `entries` counts tasks as well as events.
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
    // The first day plus the month's length less one, so 1 March gives 31 March.
    DayNumber last = AddDays(c.month, DaysInMonth(first.month, first.year) - 1);
    AppointmentTable t;
    ICalendarResult r = ReadICalendar(content, {c.month, last}, t);
    EXPECT_FALSE(r.problem) << c.file << ": " << *r.problem;
    EXPECT_EQ(t.Count(), c.entries) << c.file;
    // Nothing skipped means that the count above is the full number and not one cut off by the
    // table's limit.
    EXPECT_EQ(t.skipped, 0) << c.file;
  }
}

}  // namespace
}  // namespace solmek
