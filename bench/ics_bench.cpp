// Benchmark: reading an iCalendar export of 5,000 events, 500 of them repeating, for a
// monthly report of one month. Generates the file, times ReadICalendar (best of 5), and with
// --write only writes the file (for whole runs of solmek); --events N makes an export of that
// many events of the same kind (250,000 give 54 MB).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <string>

#include "report/ics/ics_reader.h"

namespace {

constexpr std::string_view kZone =
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\n"
    "DTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\n"
    "DTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n";

// An export as calendar programs write it: a zone, then events of 2020-2027 with ends,
// locations and descriptions; every tenth one repeats (daily, weekly, monthly, yearly, a
// weekday rule), some from long ago.
std::string Export(int events) {
  std::mt19937 random(19);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* rules[] = {"FREQ=DAILY;INTERVAL=3",  "FREQ=WEEKLY;BYDAY=MO,WE",
                         "FREQ=MONTHLY",           "FREQ=YEARLY",
                         "FREQ=MONTHLY;BYDAY=2TU", "FREQ=WEEKLY;COUNT=400"};
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//solmek bench//EN\r\n";
  text += kZone;
  for (int i = 0; i < events; ++i) {
    bool repeats = i % 10 == 0;
    int year = repeats ? 1990 + pick(37) : 2020 + pick(8);
    int month = 1 + pick(12);
    int day = 1 + pick(28);
    int hour = 7 + pick(12);
    char start[64];
    char end[64];
    std::snprintf(start, sizeof start, "%04d%02d%02dT%02d%02d00", year, month, day, hour,
                  pick(4) * 15);
    std::snprintf(end, sizeof end, "%04d%02d%02dT%02d%02d00", year, month, day, hour + 1,
                  pick(4) * 15);
    text += "BEGIN:VEVENT\r\nUID:event-";
    text += std::to_string(i);
    text += "@b\r\nDTSTAMP:20261201T080000Z\r\nDTSTART;TZID=Europe/Berlin:";
    text += start;
    text += "\r\nDTEND;TZID=Europe/Berlin:";
    text += end;
    text += "\r\n";
    if (repeats) {
      text += "RRULE:";
      text += rules[pick(6)];
      text += "\r\n";
    }
    text += "SUMMARY:Meeting number ";
    text += std::to_string(i);
    text += "\r\nLOCATION:";
    text += std::to_string(i % 40);
    text += "\r\nDESCRIPTION:Plans\\nBudget\r\nEND:VEVENT\r\n";
  }
  text += "END:VCALENDAR\r\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  int events = 5000;
  const char* write = nullptr;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--write") {
      write = argv[i + 1];
    } else if (option == "--events") {
      events = std::max(1, std::atoi(argv[i + 1]));
    } else {
      std::fprintf(stderr, "usage: ics_bench [--events N] [--write FILE]\n");
      return 2;
    }
  }
  std::string ics = Export(events);
  if (write != nullptr) {
    std::ofstream(write, std::ios::binary) << ics;
    std::printf("%zu bytes, %d events written to %s\n", ics.size(), events, write);
    return 0;
  }
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  solmek::ICalendarSettings settings{.beginDate = solmek::DayFromDate(1, 6, 2026),
                                     .endDate = solmek::DayFromDate(30, 6, 2026)};
  double best = 1e9;
  int entries = 0;
  for (int run = 0; run < 5; ++run) {
    solmek::AppointmentTable table;
    auto began = std::chrono::steady_clock::now();
    solmek::ReadICalendar(ics, settings, table);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    best = std::min(best, ms);
    entries = table.Count();
  }
  std::printf(
      "%zu bytes, %d events, %d repeating: June 2026 read in %.1f ms (best of 5), %d entries\n",
      ics.size(), events, (events + 9) / 10, best, entries);
  return 0;
}
