// Hostile iCalendar files through the real solmek: deep nesting and endless repeat rules end
// with a report, never a crash or hours of work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_runner.h"
#include "tests/support/sanitizers.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string Calendar(const std::string& body) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//solmek tests//EN\r\n" + body +
         "END:VCALENDAR\r\n";
}

std::string RuleEvent(const std::string& uid, const std::string& start, const std::string& rule) {
  return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTART:" + start + "\r\nRRULE:" + rule +
         "\r\nSUMMARY:" + uid + "\r\nEND:VEVENT\r\n";
}

ProgramRun Solmek(const TempDir& dir, const std::string& ics, std::vector<std::string> args) {
  WriteFile(dir.File("cal.ics"), ics);
  args.insert(args.begin(), {"/C", "cal.ics"});
  args.insert(args.end(), {"/F", "out.rpt"});
  return RunProgram(kSolmek, args,
                    {.workingDirectory = dir.Path(), .fakeTime = "2026-12-14 08:30:00"});
}

// The same under a bound of CPU time: a run that used to take minutes is killed (SIGXCPU).
ProgramRun SolmekWithin(int cpuSeconds, const TempDir& dir, const std::string& ics,
                        const std::vector<std::string>& args) {
  WriteFile(dir.File("cal.ics"), ics);
  std::vector<std::string> shell = {
      "-c",
      "ulimit -t " + std::to_string(cpuSeconds) + " && exec \"$0\" /C cal.ics \"$@\" /F out.rpt",
      kSolmek};
  shell.insert(shell.end(), args.begin(), args.end());
  return RunProgram("/bin/sh", shell,
                    {.workingDirectory = dir.Path(), .fakeTime = "2026-12-14 08:30:00"});
}

// 70,000 events nested in one another (1.8 MB): the warning, then the report of the events
// beside the nest.
TEST(BadInput, DeeplyNestedICalendarComponents) {
  std::string body =
      "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20261214T090000\r\nSUMMARY:Kept\r\n"
      "END:VEVENT\r\n";
  for (int i = 0; i < 70000; ++i) body += "BEGIN:VEVENT\r\n";
  for (int i = 0; i < 70000; ++i) body += "END:VEVENT\r\n";
  TempDir dir;
  ProgramRun r = Solmek(dir, Calendar(body), {"/B", "12/14/26", "/D"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Contains(r.err,
                       "  *** Warning: - Error Reading iCalendar File: cal.ics - Components "
                       "nested more than 64 levels deep; the deeper ones are left out\n"))
      << r.err;
  EXPECT_TRUE(Contains(ReadFile(dir.File("out.rpt")), "Kept"));
}

// Rules that would be walked for minutes or hours from their start, and the table's limit
// warning for what the range offers beyond the 845 entries.
TEST(BadInput, EndlessICalendarRepeatRules) {
  std::string manyRules;
  const char* freqs[] = {"YEARLY", "MONTHLY", "WEEKLY", "DAILY"};
  for (int i = 0; i < 2000; ++i) {
    char start[32];
    std::snprintf(start, sizeof start, "%04d%02d%02dT090000", 1900 + i % 120, 1 + i % 12,
                  1 + i % 28);
    std::string uid = "r";
    uid += std::to_string(i);
    std::string rule = "FREQ=";
    rule += freqs[i % 4];
    manyRules += RuleEvent(uid, start, rule);
  }
  // Ten rules of seconds limited to days, an hour and a minute, from 1900 (98 s for one of
  // them over a year, 99 s for ten over a month).
  std::string secondRules;
  for (int i = 0; i < 10; ++i) {
    // Built by appending (g++ 12's false -Wrestrict on a literal plus a string at -O3).
    std::string uid = "d";
    uid += std::to_string(i);
    std::string rule = "FREQ=SECONDLY;BYDAY=MO,TU,WE,TH,FR,SA,SU;BYHOUR=";
    rule += std::to_string(8 + i);
    rule += ";BYMINUTE=0";
    secondRules += RuleEvent(uid, "19000101T000000", rule);
  }
  struct Case {
    const char* name;
    std::string ics;
    std::vector<std::string> args;
    std::string skipped;
  } cases[] = {
      {"seconds from 2026, a year of days",
       Calendar(RuleEvent("s", "20260101T000000Z", "FREQ=SECONDLY")),
       {"/B", "01/01/26", "/E", "12/31/26", "/D"},
       "Appointment Records Skipped!"},
      // 7 days of 1,440 minutes: 10,080 offered, 845 kept.
      {"minutes from 1900, one week",
       Calendar(RuleEvent("m", "19000101T000000", "FREQ=MINUTELY")),
       {"/B", "06/01/26", "/W"},
       " 9235 Appointment Records Skipped!"},
      {"seconds from 1900, one week",
       Calendar(RuleEvent("s", "19000101T000000", "FREQ=SECONDLY")),
       {"/B", "06/01/26", "/W"},
       "Appointment Records Skipped!"},
      {"ten rules of seconds with day, hour and minute parts from 1900, a year of days",
       Calendar(secondRules),
       {"/B", "01/01/26", "/E", "12/31/26", "/D"},
       "Appointment Records Skipped!"},
      {"2,000 yearly to daily rules from 1900-2019",
       Calendar(manyRules),
       {"/B", "06/01/26", "/M"},
       "Appointment Records Skipped!"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ProgramRun r = SolmekWithin(30, dir, c.ics, c.args);
    EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.err;
    EXPECT_TRUE(Contains(r.err, "  *** Warning: Appointment Limit Exceeded.")) << c.name << r.err;
    EXPECT_TRUE(Contains(r.err, c.skipped)) << c.name << "\n" << r.err;
    std::string report = ReadFile(dir.File("out.rpt"));
    EXPECT_GT(std::count(report.begin(), report.end(), '\f'), 0) << c.name;
  }
}

// A large export (about 20 MB: 100,000 events of other years, a re-sent copy that moved one
// event out of the range): the events of the range, and not the moved one.
TEST(BadInput, LargeICalendarFile) {
  std::string body;
  for (int i = 0; i < 100000; ++i) {
    char start[32];
    std::snprintf(start, sizeof start, "%04d%02d%02dT%02d0000", 2018 + i % 8, 1 + i % 11,
                  1 + i % 28, 8 + i % 10);
    body += "BEGIN:VEVENT\r\nUID:e" + std::to_string(i) +
            "@example\r\nDTSTAMP:20261201T080000Z\r\nDTSTART;TZID=Europe/Berlin:" + start +
            "\r\nSUMMARY:Other years\r\nDESCRIPTION:A note of a few words\r\n"
            "LOCATION:Room 4\r\nEND:VEVENT\r\n";
  }
  body += "BEGIN:VEVENT\r\nUID:kept\r\nDTSTART:20261214T090000\r\nSUMMARY:Kept\r\nEND:VEVENT\r\n";
  body +=
      "BEGIN:VEVENT\r\nUID:moved\r\nSEQUENCE:1\r\nDTSTART:20261214T100000\r\n"
      "SUMMARY:Moved away\r\nEND:VEVENT\r\n";
  body +=
      "BEGIN:VEVENT\r\nUID:moved\r\nSEQUENCE:2\r\nDTSTART:20270614T100000\r\n"
      "SUMMARY:Moved away\r\nEND:VEVENT\r\n";
  TempDir dir;
  ProgramRun r = Solmek(dir, Calendar(body), {"/B", "12/14/26", "/D"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::string report = ReadFile(dir.File("out.rpt"));
  EXPECT_TRUE(Contains(report, "Kept"));
  EXPECT_FALSE(Contains(report, "Moved away"));
  EXPECT_FALSE(Contains(report, "Other years"));
}

// Rules of hours, minutes or seconds on a date (an all-day event): each day of the rule has its
// one date, the parts of the clock do not count, and COUNT counts the dates. They are walked a
// day at a time: one of them took 74 s for a month, libical stepping every second of it.
TEST(BadInput, ICalendarRulesOfTheClockOnADate) {
  const struct {
    const char* rule;
    const char* start;
    std::vector<int> days;  // the days from 14 to 31 December 2026 that show the event
  } cases[] = {
      {"FREQ=SECONDLY;BYMONTH=12",
       "20261216",
       {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
      {"FREQ=SECONDLY;BYMONTH=12;BYHOUR=9;COUNT=2000000000", "20261229", {29, 30, 31}},
      {"FREQ=SECONDLY;BYMONTH=11,12;BYHOUR=9",
       "19000101",
       {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
      {"FREQ=SECONDLY;BYDAY=MO,WE;BYHOUR=9;BYMINUTE=5", "20261216", {16, 21, 23, 28, 30}},
      {"FREQ=MINUTELY;INTERVAL=2000;BYMONTHDAY=15,20", "20260101", {15, 20}},
      {"FREQ=HOURLY;COUNT=3", "20261216", {16, 17, 18}},
  };
  for (const auto& c : cases) {
    std::string event = "BEGIN:VEVENT\r\nUID:clock\r\nDTSTART;VALUE=DATE:";
    event += c.start;
    event += "\r\nRRULE:";
    event += c.rule;
    event += "\r\nSUMMARY:Clock\r\nEND:VEVENT\r\n";
    TempDir dir;
    ProgramRun r = SolmekWithin(30, dir, Calendar(event), {"/B", "12/14/26", "/D", "18"});
    ASSERT_EQ(r.exitCode, 0) << c.rule << "\n" << r.err;
    // The days whose heading shows the event as its banner: "|Wed 16-Dec-26 Clock".
    std::vector<int> days;
    const std::string report = ReadFile(dir.File("out.rpt"));
    for (size_t at = report.find("-Dec-26 Clock"); at != std::string::npos;
         at = report.find("-Dec-26 Clock", at + 1)) {
      days.push_back(std::stoi(report.substr(at - 2, 2)));
    }
    EXPECT_EQ(days, c.days) << c.rule;
  }
}

// 100,000 zones that no event names (14 MB), or 100,000 copies of the one zone the events
// name: read in a moment, where libical took 51 s to free them. The events keep their zone.
TEST(BadInput, ManyUnusedICalendarTimeZones) {
  auto zone = [](const std::string& name) {
    return "BEGIN:VTIMEZONE\r\nTZID:" + name +
           "\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0530\r\n"
           "TZOFFSETTO:+0530\r\nTZNAME:IST\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
  };
  const std::string events =
      "BEGIN:VEVENT\r\nUID:z1\r\nDTSTART;TZID=Test/Used:20261214T090000\r\n"
      "SUMMARY:Zoned\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:z2\r\nDTSTART;TZID=Test/Used:20261214T100000\r\n"
      "RRULE:FREQ=DAILY\r\nSUMMARY:Zoned daily\r\nEND:VEVENT\r\n";
  std::string distinct;
  std::string copies;
  for (int i = 0; i < 100000; ++i) {
    distinct += zone("Unused/Zone_" + std::to_string(i));
    if (i == 50000) distinct += zone("Test/Used");
    copies += zone("Test/Used");
  }
  for (const std::string& zones : {distinct, copies}) {
    TempDir dir;
    ProgramRun r = SolmekWithin(30, dir, Calendar(zones + events), {"/B", "12/14/26", "/D"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(Contains(r.err, "Warning")) << r.err;
    std::string report = ReadFile(dir.File("out.rpt"));
    EXPECT_TRUE(Contains(report, "|03:30a Zoned ")) << report;
    EXPECT_TRUE(Contains(report, "|04:30a Zoned daily ")) << report;
  }
}

// Memory that runs out while an iCalendar file is read names the file, not the table: a
// file of 1 GB (sparse: it takes no disk) in an address space of 100 MB, with the table of
// 845 entries had at once.
TEST(BadInput, MemoryRunningOutWhileAnICalendarFileIsRead) {
  if (kAddressSanitizer) GTEST_SKIP() << "no address space limit under the address sanitizer";
  TempDir dir;
  WriteFile(dir.File("cal.ics"), Calendar(""));
  std::filesystem::resize_file(dir.File("cal.ics"), std::uintmax_t{1} << 30);
  ProgramRun r = RunProgram(
      "/bin/sh",
      {"-c", "ulimit -v 100000 && exec \"$0\" /C cal.ics /B 12/14/26 /D /F out.rpt", kSolmek},
      {.workingDirectory = dir.Path(), .fakeTime = "2026-12-14 08:30:00"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_TRUE(Contains(r.err,
                       "  *** ERROR! - cal.ics: Insufficient Memory Reading iCalendar File. "
                       "Processing TERMINATED!\n"))
      << r.err;
  EXPECT_FALSE(Contains(r.err, "Appointment Entries")) << r.err;
}

// 40,000 repeating events (7.7 MB) read in an address space of 100 MB: each is parsed at its
// turn and freed, where one tree of them all took 230 MB (and libical crashed under the limit).
TEST(BadInput, LargeICalendarFileOfRepeatingEventsInLittleMemory) {
  if (kAddressSanitizer) GTEST_SKIP() << "no address space limit under the address sanitizer";
  std::string body;
  for (int i = 0; i < 40000; ++i) {
    char start[32];
    std::snprintf(start, sizeof start, "2020%02d%02dT090000", 1 + i % 12, 1 + i % 28);
    body += "BEGIN:VEVENT\r\nUID:weekly-" + std::to_string(i) +
            "@example\r\nDTSTAMP:20261201T080000Z\r\nDTSTART:" + start +
            "\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Weekly meeting " + std::to_string(i) +
            "\r\nLOCATION:Room 4\r\nEND:VEVENT\r\n";
  }
  TempDir dir;
  WriteFile(dir.File("cal.ics"), Calendar(body));
  ProgramRun r = RunProgram(
      "/bin/sh",
      {"-c", "ulimit -v 100000 && exec \"$0\" /C cal.ics /B 12/14/26 /D /F out.rpt", kSolmek},
      {.workingDirectory = dir.Path(), .fakeTime = "2026-12-14 08:30:00"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Contains(r.err, "  *** Warning: Appointment Limit Exceeded.")) << r.err;
  // 5,713 events fall on Mondays; the table holds 845 of them.
  EXPECT_TRUE(Contains(r.err, "4868 Appointment Records Skipped!")) << r.err;
  EXPECT_TRUE(Contains(ReadFile(dir.File("out.rpt")), "|09:00a Weekly meeting "));
}

}  // namespace
}  // namespace solmek::testing
