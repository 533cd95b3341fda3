// What the iCalendar reader's tests share: calendars written as exports write them, the
// entries of a table in a form to compare, and reads on a given machine clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/picture.h"
#include "report/ics/ics_reader.h"

namespace solmek::ics_test {

// A calendar around the given lines, with CR LF line ends.
inline std::string Calendar(std::string_view body) {
  std::string text = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//solmek tests//EN\n";
  text += body;
  text += "END:VCALENDAR\n";
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

// The zones of Berlin and New York as exports write them.
inline constexpr std::string_view kBerlinZone =
    "BEGIN:VTIMEZONE\n"
    "TZID:Europe/Berlin\n"
    "BEGIN:DAYLIGHT\n"
    "TZOFFSETFROM:+0100\nTZOFFSETTO:+0200\nTZNAME:CEST\n"
    "DTSTART:19700329T020000\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\n"
    "END:DAYLIGHT\n"
    "BEGIN:STANDARD\n"
    "TZOFFSETFROM:+0200\nTZOFFSETTO:+0100\nTZNAME:CET\n"
    "DTSTART:19701025T030000\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\n"
    "END:STANDARD\n"
    "END:VTIMEZONE\n";

inline constexpr std::string_view kNewYorkZone =
    "BEGIN:VTIMEZONE\n"
    "TZID:America/New_York\n"
    "BEGIN:STANDARD\n"
    "DTSTART:19701101T020000\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\n"
    "TZOFFSETFROM:-0400\nTZOFFSETTO:-0500\nTZNAME:EST\n"
    "END:STANDARD\n"
    "BEGIN:DAYLIGHT\n"
    "DTSTART:19700308T020000\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\n"
    "TZOFFSETFROM:-0500\nTZOFFSETTO:-0400\nTZNAME:EDT\n"
    "END:DAYLIGHT\n"
    "END:VTIMEZONE\n";

// One entry as the tests compare it: kind, date and time of the stamp, text without its
// padding.
struct Seen {
  uint16_t kind;
  std::string when;  // "mm/dd/yy hh:mm:ss"
  std::string text;
  bool operator==(const Seen&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << "{0x" << std::hex << s.kind << std::dec << ", " << s.when << ", \"" << s.text
             << "\"}";
}

inline std::vector<Seen> Entries(AppointmentTable& table) {
  SortAppointments(table);
  std::vector<Seen> seen;
  for (int i = 1; i <= table.Count(); ++i) {
    const Appointment& a = table.At(i);
    char time[16];
    std::snprintf(time, sizeof time, " %02d:%02d:%02d", StampHour(a.stamp), StampMinute(a.stamp),
                  StampSecond(a.stamp));
    std::string text = a.text;
    text.erase(text.find_last_not_of(' ') + 1);
    seen.push_back(Seen{a.kind, FormatDate(StampDay(a.stamp), "mm/dd/yy") + time, text});
  }
  return seen;
}

inline DayNumber Date(int month, int day, int year) { return DayFromDate(day, month, year); }

inline void UseZone(const char* zone) {
  setenv("TZ", zone, 1);
  tzset();
}

// The entries one file gives on each machine clock of a table of cases.
struct ZoneCase {
  const char* zone;
  std::vector<Seen> expected;
};

inline void ExpectEntriesInEachZone(const std::string& ics, DayNumber begin, DayNumber end,
                                    const std::vector<ZoneCase>& cases) {
  ICalendarSettings settings;
  settings.beginDate = begin;
  settings.endDate = end;
  for (const ZoneCase& c : cases) {
    UseZone(c.zone);
    AppointmentTable table;
    ICalendarResult r = ReadICalendar(ics, settings, table);
    EXPECT_FALSE(r.problem) << *r.problem;
    EXPECT_EQ(Entries(table), c.expected) << c.zone;
  }
  UseZone("UTC");
}

// The entries a file gives on each clock of `zones`, with its events parsed alone where they can
// be and with all of them in one tree: the same on both paths.
inline void ExpectOnEveryPath(const std::string& ics, DayNumber begin, DayNumber end,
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

// The fixture of the reader's tests: a machine clock in Berlin, unless a test sets another
// zone, and a read of a calendar into `table`.
class IcsReaderTest : public ::testing::Test {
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

}  // namespace solmek::ics_test
