// Events parsed alone at their turn read as the whole tree reads them: the same entries in the
// same order, the same newest copies, zones, warnings and first parse error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/ics/content_lines.h"
#include "report/ics/ics_reader.h"
#include "tests/support/ics_test_calendar.h"

namespace solmek {
namespace {

using ics_test::Calendar;
using ics_test::Date;
using ics_test::Entries;
using ics_test::Seen;

// An event of the given lines. A folded UID line keeps it out of those parsed alone, so that
// `parsed` puts it into the tree.
std::string Event(std::string_view uid, std::string_view lines, bool parsed = false) {
  // The event has no start or summary of its own, so `lines` brings them. Each line in it must end
  // with a line break: after "SUMMARY:a" without one, the text would run on as
  // "SUMMARY:aEND:VEVENT" and the event would stay open.
  std::string text = "BEGIN:VEVENT\nUID:";
  // A line break followed by a blank is a fold, which unfolding removes: "UID:\n d" and "UID:d"
  // both give the UID "d". The two forms therefore count as copies of one event, though they take
  // different ways through the reader.
  if (parsed) text += "\n ";
  text += uid;
  text += "\n";
  text += lines;
  text += "END:VEVENT\n";
  return text;
}

// Components of one kind nested `levels` deep.
std::string Nest(std::string_view kind, int levels) {
  // All components are opened first and then closed, each END line matching the innermost one
  // still open. The TRIGGER line comes before the next BEGIN, so every level holds one of its own.
  // With 70 alarms in an event of a calendar, the calendar is level 1, the event level 2 and the
  // alarms levels 3 to 72, so the limit of 64 is passed after the 62nd alarm.
  std::string text;
  for (int i = 0; i < levels; ++i) {
    text += "BEGIN:";
    text += kind;
    text += "\nTRIGGER:-PT5M\n";
  }
  for (int i = 0; i < levels; ++i) {
    text += "END:";
    text += kind;
    text += "\n";
  }
  return text;
}

// A second calendar after the first one of `Calendar`.
std::string TwoCalendars(std::string_view first, std::string_view second) {
  // Copies of one UID compete across both calendars. In the case that uses this, UID "a" is in the
  // first calendar as "one" and in the second as "four"; neither has a SEQUENCE or a DTSTAMP, so
  // the later one in the file wins and "one" is not expected.
  return Calendar(first) + Calendar(second);
}

// What one reading of a file leaves behind, kept apart from its table so that two readings can be
// compared field by field. Only `stats` is meant to differ between the two ways of reading.
struct Read {
  std::vector<Seen> entries;
  // Entries the table did not take, copied from its own count.
  int skipped = 0;
  ICalendarResult result;
  // How many events went into the tree and how many were parsed alone.
  ICalendarReadStats stats;
};

// Reads `ics` once, either with the suitable events parsed alone (`oneAtATime`) or with all of
// them in the tree. Both `begin` and `end` belong to the range: a daily event read from 14 to 20
// December gives seven entries.
Read ReadOf(const std::string& ics, bool oneAtATime, DayNumber begin, DayNumber end) {
  ICalendarSettings settings{.beginDate = begin, .endDate = end};
  // A new table for each reading, so that nothing from an earlier one can fill it or change its
  // entries.
  AppointmentTable table;
  Read read;
  read.result = ReadICalendarCounted(ics, settings, table, oneAtATime, read.stats);
  read.skipped = table.skipped;
  read.entries = Entries(table);
  return read;
}

// Keeps the order of the entries and their repeats, so an expected list also fixes how often an
// event occurs and where an override stands among the other days.
std::vector<std::string> Texts(const std::vector<Seen>& entries) {
  std::vector<std::string> texts;
  for (const Seen& s : entries) texts.push_back(s.text);
  return texts;
}

// Times with a zone are shown in local time, so the tests fix the local zone; otherwise the
// entries would depend on the machine they run on.
class DeferredEvents : public ::testing::Test {
 protected:
  void SetUp() override { ics_test::UseZone("Europe/Berlin"); }
};

// Both offsets are the same, so the zone never shifts: 09:00 in it is 04:00 UTC, or 05:00 in
// Berlin in December. The name is known only through this definition, so an event can use it only
// if the reader finds the block in its calendar, even when the block comes after the event.
constexpr std::string_view kOffice =  // a zone of the file only, five hours east of UTC
    "BEGIN:VTIMEZONE\nTZID:Office\nBEGIN:STANDARD\nDTSTART:19700101T000000\n"
    "TZOFFSETFROM:+0500\nTZOFFSETTO:+0500\nEND:STANDARD\nEND:VTIMEZONE\n";

// Reads each file in both ways and compares the results with each other, then with values written
// down here, so that a mistake common to both ways shows as well. The cases mix events parsed
// alone with events forced into the tree by a folded UID, in both orders, because newest copies,
// warnings and the first error must follow the file's order and not the order of parsing.
TEST_F(DeferredEvents, ReadAsTheWholeTreeReadsThem) {
  struct Case {
    const char* name;
    std::string ics;
    std::vector<std::string> texts;  // the entries of 14-20 December 2026, sorted
    // Left out of a case, this is empty and the file must be read without a problem.
    std::optional<std::string> problem;
    // An empty list does not claim that there are no warnings; the two readings must still agree
    // on them.
    std::vector<std::string> warnings;
  } cases[] = {
      {"a newer copy parsed alone, before the tree's",
       Calendar(Event("d", "SEQUENCE:2\nDTSTART:20261214T090000\nSUMMARY:new\n") +
                Event("d", "SEQUENCE:1\nDTSTART:20261215T090000\nSUMMARY:old\n", true)),
       {"new"}},
      {"a newer copy of the tree, before one parsed alone",
       Calendar(Event("d", "SEQUENCE:2\nDTSTART:20261214T090000\nSUMMARY:new\n", true) +
                Event("d", "SEQUENCE:1\nDTSTART:20261215T090000\nSUMMARY:old\n")),
       {"new"}},
      {"a full tie: the last in the file, parsed alone",
       Calendar(Event("d", "DTSTART:20261214T090000\nSUMMARY:first\n", true) +
                Event("d", "DTSTART:20261215T090000\nSUMMARY:last\n")),
       {"last"}},
      {"a full tie: the last in the file, of the tree",
       Calendar(Event("d", "DTSTART:20261214T090000\nSUMMARY:first\n") +
                Event("d", "DTSTART:20261215T090000\nSUMMARY:last\n", true)),
       {"last"}},
      {"the later stamp",
       Calendar(Event("d", "DTSTAMP:20261201T000000Z\nDTSTART:20261214T090000\nSUMMARY:a\n") +
                Event("d", "DTSTAMP:20261101T000000Z\nDTSTART:20261215T090000\nSUMMARY:b\n", true) +
                Event("e", "DTSTAMP:20261101T000000Z\nDTSTART:20261216T090000\nSUMMARY:c\n") +
                Event("e", "DTSTAMP:20261201T000000Z\nDTSTART:20261217T090000\nSUMMARY:d\n", true)),
       {"a", "d"}},
      {"a newer copy outside the range hides both",
       Calendar(Event("d", "SEQUENCE:1\nDTSTART:20261214T090000\nSUMMARY:a\n") +
                Event("d", "SEQUENCE:1\nDTSTART:20261215T090000\nSUMMARY:b\n", true) +
                Event("d", "SEQUENCE:2\nDTSTART:20270301T090000\nSUMMARY:c\n")),
       {}},
      {"a to-do of the same UID is no copy",
       Calendar(Event("t", "DTSTART:20261214T090000\nSUMMARY:event\n") +
                "BEGIN:VTODO\nUID:t\nSEQUENCE:5\nSUMMARY:todo\nDUE;VALUE=DATE:20261215\n"
                "END:VTODO\n"),
       {"event", "todo"}},
      {"an override before its master",
       Calendar(Event("r",
                      "RECURRENCE-ID:20261215T090000\nDTSTART:20261215T110000\n"
                      "SUMMARY:moved\n") +
                Event("r", "DTSTART:20261201T090000\nRRULE:FREQ=DAILY\nSUMMARY:daily\n")),
       {"daily", "moved", "daily", "daily", "daily", "daily", "daily"}},
      {"an override after its master, THISANDFUTURE",
       Calendar(Event("r", "DTSTART:20261201T090000\nRRULE:FREQ=DAILY\nSUMMARY:daily\n") +
                Event("r",
                      "RECURRENCE-ID;RANGE=THISANDFUTURE:20261218T090000\n"
                      "DTSTART:20261218T100000\nSUMMARY:later\n")),
       {"daily", "daily", "daily", "daily", "later", "later", "later"}},
      {"an event parsed alone in the second calendar",
       TwoCalendars(Event("a", "DTSTART:20261214T090000\nSUMMARY:one\n") +
                        Event("b", "DTSTART:20261215T090000\nSUMMARY:two\n", true),
                    Event("c", "DTSTART:20261216T090000\nSUMMARY:three\n", true) +
                        Event("a", "DTSTART:20261217T090000\nSUMMARY:four\n")),
       {"two", "three", "four"}},
      {"a zone of the file defined after the event",
       Calendar(Event("z", "DTSTART;TZID=Office:20261214T090000\nSUMMARY:office\n") +
                std::string(kOffice)),
       {"office"}},
      {"a zone between the copies, which the parser puts first",
       Calendar(Event("z", "DTSTART:20261214T090000\nSUMMARY:first\n", true) +
                Event("z", "DTSTART:20261215T090000\nSUMMARY:second\n") + std::string(kOffice) +
                Event("y", "DTSTART:20261216T090000\nSUMMARY:third\n", true)),
       {"second", "third"}},
      {"a zone of the top level after a calendar closed early",
       "BEGIN:VCALENDAR\r\n" + Event("e", "DTSTART:20261214T090000\nSUMMARY:early\n") +
           "END:VEVENT\r\n" + std::string(kOffice) + "END:VCALENDAR\r\n",
       {"early"},
       ""},
      {"a Windows zone name",
       Calendar(Event("w",
                      "DTSTART;TZID=Eastern Standard Time:20261214T090000\n"
                      "SUMMARY:windows\n")),
       {"windows"}},
      {"unknown zones warned in the file's order",
       Calendar(Event("u1", "DTSTART;TZID=Mars/A:20261214T090000\nSUMMARY:a\n") +
                Event("u2",
                      "DTSTART;TZID=Mars/B:20261215T090000\nDTEND;TZID=Mars/A:20261215T100000\n"
                      "SUMMARY:b\n",
                      true) +
                Event("u3", "DTSTART;TZID=Mars/C:20261216T090000\nSUMMARY:c\n")),
       {"a", "10:00a b", "c"},
       std::nullopt,
       {"  *** Warning: - Unknown Time Zone Mars/A, times shown as written",
        "  *** Warning: - Unknown Time Zone Mars/B, times shown as written",
        "  *** Warning: - Unknown Time Zone Mars/C, times shown as written"}},
      {"the first broken value: of an event parsed alone",
       Calendar(Event("p", "DTSTART:20261214T090000\nPRIORITY:high\nSUMMARY:a\n") +
                Event("q", "DTSTART:20261215T090000\nGEO:nowhere\nSUMMARY:b\n", true)),
       {"a", "b"},
       ""},
      {"the first broken value: of the tree",
       Calendar(Event("q", "DTSTART:20261215T090000\nGEO:nowhere\nSUMMARY:b\n", true) +
                Event("p", "DTSTART:20261214T090000\nPRIORITY:high\nSUMMARY:a\n")),
       {"a", "b"},
       ""},
      {"after a stray END line",
       "BEGIN:VCALENDAR\r\nEND:VEVENT\r\nEND:VCALENDAR\r\nBEGIN:VCALENDAR\r\n" +
           Event("s", "DTSTART:20261214T090000\nSUMMARY:stray\n") + "END:VCALENDAR\r\n",
       {"stray"},
       ""},
      {"alarms nested too deeply",
       Calendar(Event("n", "DTSTART:20261214T090000\nSUMMARY:nest\n" + Nest("VALARM", 70))),
       {"nest"},
       std::string(kTooDeepReason)},
      {"a NUL byte that joins lines for the parser",
       Calendar(Event("a", std::string("DTSTART:20261214T090000\nSUMMARY:a\0b\n", 33)) +
                Event("b", "DTSTART:20261215T090000\nX-A:b\n") +
                Event("c", std::string("DTSTART:20261216T090000\nX-B:\0\n", 30), true) +
                Event("d", "DTSTART:20261217T090000\nSUMMARY:d\n")),
       {"aEND:VEVENT"},
       ""},
      {"an event that ends with a bare END, in a file cut short",
       "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:20261214T090000\r\n"
       "RRULE:FREQ=DAILY;COUNT=2\r\nSUMMARY:a\r\nEND\r\n",
       {"a", "a"},
       ""},
      {"a carriage return alone, which ends a line for the parser",
       "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\rBEGIN:VCALENDAR\r\nEND\r\n" +
           Event("a", "DTSTART:20261214T090000\nRRULE:FREQ=DAILY;COUNT=2\nSUMMARY:a\n"),
       {},
       ""},
      {"a calendar nested between events parsed alone",
       Calendar(Event("a", "DTSTART:20261214T090000\nSUMMARY:before\n") + "BEGIN:VCALENDAR\n" +
                std::string(kOffice) +
                Event("b", "DTSTART;TZID=Office:20261215T090000\nSUMMARY:inner\n") +
                Event("c", "DTSTART;TZID=Mars/A:20261215T100000\nSUMMARY:unknown\n") +
                "END:VCALENDAR\n" +
                Event("d", "DTSTART;TZID=Mars/B:20261216T090000\nSUMMARY:after\n") +
                Event("e", "DTSTART;TZID=Office:20261217T090000\nSUMMARY:outside\n")),
       {"before", "inner", "unknown", "after", "outside"},
       std::nullopt,
       {"  *** Warning: - Unknown Time Zone Mars/A, times shown as written",
        "  *** Warning: - Unknown Time Zone Mars/B, times shown as written",
        "  *** Warning: - Unknown Time Zone Office, times shown as written"}},
      {"a period of dates in an event parsed alone",
       Calendar(Event("p",
                      "DTSTART;VALUE=DATE:20261214\nRDATE;VALUE=PERIOD:20261216/20261218\n"
                      "SUMMARY:days\n")),
       {"days", "days", "days"}},
      {"the first broken value: a period of a date and a time, parsed alone",
       Calendar(Event("p",
                      "DTSTART:20261214T090000\nRDATE;VALUE=PERIOD:20261215/20261216T100000\n"
                      "SUMMARY:a\n") +
                Event("q", "DTSTART:20261215T090000\nGEO:nowhere\nSUMMARY:b\n", true)),
       {"a", "b"},
       "Can't parse as PERIOD value in RDATE property. Removing entire property: "
       "20261215/20261216T100000"},
      {"the first broken value: a period of the tree after one parsed alone",
       Calendar(Event("q", "DTSTART:20261215T090000\nGEO:nowhere\nSUMMARY:b\n") +
                Event("p",
                      "DTSTART:20261214T090000\nRDATE;VALUE=PERIOD:20261215/PT1H\n"
                      "SUMMARY:a\n",
                      true)),
       {"a", "b"},
       ""},
      {"a file cut short",
       std::string(Calendar(Event("a", "DTSTART:20261214T090000\nSUMMARY:kept\n")), 0, 140),
       {"kept"}},
  };
  for (const Case& c : cases) {
    const std::string& ics = c.ics;
    Read alone = ReadOf(ics, true, Date(12, 14, 2026), Date(12, 20, 2026));
    Read whole = ReadOf(ics, false, Date(12, 14, 2026), Date(12, 20, 2026));
    EXPECT_EQ(alone.entries, whole.entries) << c.name;
    // Compares the wording too, not just whether there is a problem. With one broken value in the
    // tree and another in an event parsed alone, both readings must name the one that comes first
    // in the file.
    EXPECT_EQ(alone.result.problem, whole.result.problem) << c.name;
    EXPECT_EQ(alone.result.warnings, whole.result.warnings) << c.name;
    EXPECT_EQ(Texts(alone.entries), c.texts) << c.name;
    // "" stands for any reason.
    EXPECT_EQ(alone.result.problem.has_value(), c.problem.has_value()) << c.name;
    if (c.problem && !c.problem->empty()) {
      EXPECT_EQ(alone.result.problem, c.problem) << c.name;
    }
    if (!c.warnings.empty()) {
      EXPECT_EQ(alone.result.warnings, c.warnings) << c.name;
    }
    // Makes sure the second reading really kept every event in the tree; otherwise the comparisons
    // above would hold one way of reading against itself.
    EXPECT_EQ(whole.stats.deferredEvents, 0U) << c.name;
  }
}

// The table takes entries in the file's order: a full table leaves out the same ones. And a
// calendar of thousands of repeating events holds none of them in the tree, only its overrides.
TEST_F(DeferredEvents, ManyRepeatingEventsAreNeverHeldTogether) {
  std::string body;
  for (int i = 0; i < 3000; ++i) {
    std::string uid = "weekly-" + std::to_string(i);
    // The day is 1 to 7, always one digit, so the date stays eight digits long: for i = 8 it is
    // 20260102. The starts are spread over one week.
    std::string lines = "DTSTART:2026010";
    lines += std::to_string(1 + i % 7);
    lines += "T090000\nRRULE:FREQ=WEEKLY\nSUMMARY:";
    lines += uid;
    lines += "\n";
    // True for i = 7, 507, 1007, 1507, 2007 and 2507, which puts six of the repeating events into
    // the tree.
    body += Event(uid, lines, i % 500 == 7);
    // True for i = 0, 1000 and 2000. An override is never parsed alone, so these three stay in the
    // tree while the events they belong to, whose UIDs are not folded, are parsed alone.
    if (i % 1000 == 0) {
      body += Event(uid, "RECURRENCE-ID:20260301T090000\nDTSTART:20260302T100000\nSUMMARY:o\n");
    }
  }
  std::string ics = Calendar(body);
  // A whole year of 3000 weekly events makes more than 156,000 occurrences (at least 52 each),
  // meant to be far more than the table takes.
  Read alone = ReadOf(ics, true, Date(1, 1, 2026), Date(12, 31, 2026));
  Read whole = ReadOf(ics, false, Date(1, 1, 2026), Date(12, 31, 2026));
  EXPECT_EQ(alone.stats.parsedEvents, 9U);  // 3 overrides, 6 events with a folded UID
  // The 3000 repeating events less the six with a folded UID.
  EXPECT_EQ(alone.stats.deferredEvents, 2994U);
  // The 3000 repeating events and the three overrides, all in one tree.
  EXPECT_EQ(whole.stats.parsedEvents, 3003U);
  // Shows that the table did overflow. Without that, the comparison of entries below would say
  // nothing about which ones a full table leaves out.
  EXPECT_GT(alone.skipped, 20000);
  EXPECT_EQ(alone.skipped, whole.skipped);
  EXPECT_EQ(alone.entries, whole.entries);
  EXPECT_EQ(alone.result.problem, whole.result.problem);
}

}  // namespace
}  // namespace solmek
