// The report program on repeat rules of another calendar (RSCALE): daily pages of the days
// around Chinese New Year 2014 on a Berlin and a New York clock show the rule's occurrence on
// 31 January, not on the Gregorian date of its start (10 February), and a calendar the
// program cannot compute gives one warning naming it.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "tests/support/program_runner.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;

const std::string kChinese =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//solmek tests//EN\r\n"
    "BEGIN:VEVENT\r\nUID:c\r\nDTSTART;TZID=Europe/Berlin:20130210T100000\r\n"
    "RRULE:RSCALE=CHINESE;FREQ=YEARLY\r\nSUMMARY:New Year\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:m\r\nDTSTART;VALUE=DATE:20140203\r\n"
    "RRULE:RSCALE=MARTIAN;FREQ=DAILY\r\nSUMMARY:Sol\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

TEST(ICalendarRscaleRun, ChineseNewYearOnTheDailyPages) {
  const std::pair<const char*, const char*> zones[] = {
      {"Europe/Berlin",
       "|10:00a New Year                             R  | ___________________________ |\r"},
      {"America/New_York",
       "|04:00a New Year                             R  |            To Do's          |\r"},
  };
  for (const auto& [zone, line] : zones) {
    TempDir dir;
    WriteFile(dir.File("cal.ics"), kChinese);
    ProgramRun r =
        RunProgram(kSolmek, {"/C", "cal.ics", "/D", "11", "/B", "01/31/14", "/F", "d.rpt"},
                   {.workingDirectory = dir.Path(), .env = {{"TZ", zone}}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The lines of the entries, by the day of the page that shows them.
    std::map<std::string, std::vector<std::string>> shown;
    std::istringstream page(ReadFile(dir.File("d.rpt")));
    std::string day;
    for (std::string text; std::getline(page, text);) {
      if (text.size() > 14 && text[0] == '|' && text[4] == ' ' && text[11] == '-') {
        day = text.substr(1, 13);
      }
      if (text.find("New Year") != std::string::npos || text.find("Sol") != std::string::npos) {
        shown[day].push_back(text);
      }
    }
    std::map<std::string, std::vector<std::string>> expected = {
        {"Fri 31-Jan-14", {line}},
        // The day of its start only, as its line of the page (79 columns).
        {"Mon  3-Feb-14", {"|Mon  3-Feb-14 Sol" + std::string(60, ' ') + "|\r"}},
    };
    EXPECT_EQ(shown, expected) << zone;
    EXPECT_NE(r.err.find("  *** Warning: - Unknown Calendar Scale MARTIAN, its repeats left out\n"
                         "Press any key to continue..."),
              std::string::npos)
        << r.err;
  }
}

}  // namespace
}  // namespace solmek::testing
