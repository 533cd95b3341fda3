// The report program on iCalendar files with zones as calendar programs write them: what the
// daily pages show of a Windows zone name, a time in the spring gap, an exact day's length
// and a THISANDFUTURE change, on a Berlin and a New York clock, and the one warning of a
// zone name that cannot be resolved.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_runner.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;
const std::string kKeyWait = "Press any key to continue...";

size_t CountOccurrences(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

const std::string kZones =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//solmek tests//EN\r\n"
    "BEGIN:VEVENT\r\nUID:x\r\nDTSTART;TZID=Europe/Berlin:20260328T120000\r\n"
    "DURATION:PT24H\r\nSUMMARY:Exact day\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:g\r\nDTSTART;TZID=W. Europe Standard Time:20260329T023000\r\n"
    "SUMMARY:Gap\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:m\r\nDTSTART;TZID=Mars/Olympus_Mons:20260328T090000\r\n"
    "SUMMARY:Mars\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:n\r\nDTSTART;TZID=Mars/Olympus_Mons:20260329T090000\r\n"
    "SUMMARY:Mars again\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:d\r\nDTSTART:20260327T090000Z\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
    "SUMMARY:Daily\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:d\r\nRECURRENCE-ID;RANGE=THISANDFUTURE:20260328T090000Z\r\n"
    "DTSTART:20260328T100000Z\r\nSUMMARY:Daily later\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

TEST(ICalendarZonesRun, DailyPagesOnBothClocks) {
  const std::pair<const char*, std::vector<std::string>> zones[] = {
      {"Europe/Berlin",
       {"|09:00a Mars", "|11:00a Daily later", "|12:00p 01:00p Exact day", "|03:30a Gap",
        "|09:00a Mars again", "|12:00p Daily later"}},
      {"America/New_York",
       {"|06:00a Daily later", "|07:00a 07:00a Exact day", "|09:00a Mars", "|09:30p Gap",
        "|06:00a Daily later", "|09:00a Mars again"}},
  };
  for (const auto& [zone, expected] : zones) {
    TempDir dir;
    WriteFile(dir.File("cal.ics"), kZones);
    ProgramRun r =
        RunProgram(kSolmek, {"/C", "cal.ics", "/D", "2", "/B", "03/28/26", "/F", "d.rpt"},
                   {.workingDirectory = dir.Path(), .env = {{"TZ", zone}}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> slots;
    std::istringstream page(ReadFile(dir.File("d.rpt")));
    for (std::string line; std::getline(page, line);) {
      // The first name a line holds ("Mars again" before "Mars").
      for (const char* name : {"Exact day", "Gap", "Mars again", "Mars", "Daily later"}) {
        size_t at = line.find(name);
        if (at == std::string::npos) continue;
        slots.push_back(line.substr(0, at + std::strlen(name)));
        break;
      }
    }
    EXPECT_EQ(slots, expected) << zone;

    // One warning for the name, with its key wait, and the run goes on.
    const std::string warning =
        "  *** Warning: - Unknown Time Zone Mars/Olympus_Mons, times shown as written\n" + kKeyWait;
    EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
    EXPECT_EQ(CountOccurrences(r.err, "Unknown Time Zone"), 1u) << r.err;
    EXPECT_EQ(CountOccurrences(r.err, kKeyWait), 1u) << r.err;
  }
}

// Outlook's zone named " 1" (Berlin's rules), named by `TZID= 1`, and a summary with two
// leading blanks; a VTIMEZONE without any observance under a Windows name, read as that
// Windows zone (13:00 in Auckland in December is midnight UTC). The daily pages of the file
// show each at its time on both clocks, the blanks kept, and no warning.
TEST(ICalendarZonesRun, BlankLedZoneNameAndEmptyZone) {
  const std::string ics =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//solmek tests//EN\r\n"
      "BEGIN:VTIMEZONE\r\nTZID: 1\r\n"
      "BEGIN:STANDARD\r\nDTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\n"
      "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
      "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\n"
      "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
      "BEGIN:VTIMEZONE\r\nTZID:New Zealand Standard Time\r\nEND:VTIMEZONE\r\n"
      "BEGIN:VEVENT\r\nUID:o\r\nDTSTART;TZID= 1:20261214T110000\r\n"
      "SUMMARY:  Two leading blanks\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:n\r\nDTSTART;TZID=New Zealand Standard Time:20261214T130000\r\n"
      "SUMMARY:Auckland\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n";
  // A slot of a daily page: the time, the text in 39 columns, the cell's end.
  auto slot = [](const std::string& time, const std::string& text) {
    return "|" + time + " " + text + std::string(39 - text.size(), ' ') + " |";
  };
  const std::pair<const char*, std::vector<std::string>> zones[] = {
      {"Europe/Berlin",
       {"Sun 13-Dec-26", "Mon 14-Dec-26", slot("01:00a", "Auckland"),
        slot("11:00a", "  Two leading blanks")}},
      {"America/New_York",
       {"Sun 13-Dec-26", slot("07:00p", "Auckland"), "Mon 14-Dec-26",
        slot("05:00a", "  Two leading blanks")}},
  };
  for (const auto& [zone, expected] : zones) {
    TempDir dir;
    WriteFile(dir.File("cal.ics"), ics);
    ProgramRun r =
        RunProgram(kSolmek, {"/C", "cal.ics", "/D", "2", "/B", "12/13/26", "/F", "d.rpt"},
                   {.workingDirectory = dir.Path(), .env = {{"TZ", zone}}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> seen;
    std::istringstream page(ReadFile(dir.File("d.rpt")));
    for (std::string line; std::getline(page, line);) {
      if (line.starts_with("|Sun 13-Dec-26") || line.starts_with("|Mon 14-Dec-26")) {
        seen.push_back(line.substr(1, 13));
      } else if (line.find("Auckland") != std::string::npos ||
                 line.find("Two leading blanks") != std::string::npos) {
        seen.push_back(line.substr(0, line.find('|', 1) + 1));
      }
    }
    EXPECT_EQ(seen, expected) << zone;
    EXPECT_EQ(CountOccurrences(r.err, "Unknown Time Zone"), 0u) << r.err;
    EXPECT_EQ(CountOccurrences(r.err, kKeyWait), 0u) << r.err;
  }
}

}  // namespace
}  // namespace solmek::testing
