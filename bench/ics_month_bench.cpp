// Reading speed of the iCalendar reader: generates a calendar of about 1 MB with 5,000 events,
// 500 of them repeating by an RRULE from 2024 on (daily, weekly, monthly), in a zone of the
// file, and times ReadICalendar for one month (December 2026) on a Berlin clock, best of 5.
//
//   ics_month_bench               run the measurement
//   ics_month_bench --write FILE  only write the generated calendar to FILE
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "platform/day_number.h"
#include "report/ics/ics_reader.h"
#include "report/table/appointment_table.h"

namespace solmek {
namespace {

constexpr int kEvents = 5000;
constexpr int kRuleEvery = 10;  // every tenth event repeats: 500 rules

std::string TwoDigits(int n) {
  std::string s = std::to_string(n);
  return n < 10 ? "0" + s : s;
}

std::string BigCalendar() {
  std::string ics =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//solmek bench//EN\r\n"
      "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
      "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\n"
      "DTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\n"
      "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\n"
      "DTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
      "END:VTIMEZONE\r\n";
  const char* rules[] = {"FREQ=DAILY;INTERVAL=3", "FREQ=WEEKLY;BYDAY=MO,WE",
                         "FREQ=MONTHLY;BYMONTHDAY=14", "FREQ=WEEKLY;COUNT=200"};
  for (int i = 0; i < kEvents; ++i) {
    // Spread over 2024 to 2026, between 07:00 and 18:59.
    int year = 2024 + i % 3;
    int month = 1 + (i / 3) % 12;
    int day = 1 + (i / 36) % 28;
    int hour = 7 + i % 12;
    std::string date = std::to_string(year) + TwoDigits(month) + TwoDigits(day);
    std::string start = date + "T" + TwoDigits(hour) + "0000";
    std::string end = date + "T" + TwoDigits(hour + 1) + "0000";
    ics += "BEGIN:VEVENT\r\nUID:event-";
    ics += std::to_string(i);
    ics += "@bench\r\nDTSTAMP:20260101T120000Z\r\nDTSTART;TZID=Europe/Berlin:";
    ics += start;
    ics += "\r\nDTEND;TZID=Europe/Berlin:";
    ics += end;
    ics += "\r\n";
    if (i % kRuleEvery == 0) {
      ics += "RRULE:";
      ics += rules[(i / kRuleEvery) % 4];
      ics += "\r\n";
    }
    ics += "SUMMARY:Meeting number ";
    ics += std::to_string(i);
    ics += "\r\nDESCRIPTION:Agenda.\r\nEND:VEVENT\r\n";
  }
  ics += "END:VCALENDAR\r\n";
  return ics;
}

double ReadOnce(const std::string& ics, int& entries, int& skipped) {
  ICalendarSettings settings;
  settings.beginDate = DayFromDate(1, 12, 2026);
  settings.endDate = DayFromDate(31, 12, 2026);
  AppointmentTable table;
  auto begin = std::chrono::steady_clock::now();
  ReadICalendar(ics, settings, table);
  auto end = std::chrono::steady_clock::now();
  entries = table.Count();
  skipped = table.skipped;
  return std::chrono::duration<double>(end - begin).count();
}

}  // namespace
}  // namespace solmek

int main(int argc, char** argv) {
  std::string ics = solmek::BigCalendar();
  if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
    std::ofstream(argv[2], std::ios::binary) << ics;
    return 0;
  }
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  double best = 1e9;
  int entries = 0;
  int skipped = 0;
  for (int run = 0; run < 5; ++run) best = std::min(best, solmek::ReadOnce(ics, entries, skipped));
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "calendar %zu bytes, %d events, %d rules: ReadICalendar for December 2026 %.3f s "
      "(best of 5), %d entries, %d skipped; peak memory %.1f MB\n",
      ics.size(), solmek::kEvents, solmek::kEvents / solmek::kRuleEvery, best, entries, skipped,
      static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}
