// Speed and memory of the calendar input: generates a large appointment file (20 years of
// days with 20 appointments each and notes, and 2,000 repeats of every mode starting in 1900),
// then times ReadCalendar, ExpandRepeats and SortAppointments for one year.
//
//   calendar_bench               run the measurement
//   calendar_bench --write FILE  only write the generated calendar to FILE
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/byte_file.h"
#include "platform/day_number.h"
#include "report/calendar/repeats.h"
#include "report/calendar/sk_reader.h"
#include "report/table/appointment_table.h"
#include "tests/support/calendar_builder.h"

namespace solmek {
namespace {

using testing::CalendarBuilder;
using testing::DayRecord;
using testing::RepeatRecord;
using testing::TimedItem;

constexpr int kFirstYear = 2000;
constexpr int kYears = 20;
constexpr int kItemsPerDay = 20;
constexpr int kRepeats = 2000;
// Must lie in the generated years, 2000 to 2019, or the timed run meets no day records of the
// report year. The repeat exceptions are dated in it too.
constexpr int kReportYear = 2010;

// Depends on nothing but the constants above, so repeated runs and --write all get the same
// calendar. Days go in first, in ascending order, then the repeats, then the notes for the
// repeats.
CalendarBuilder BigCalendar() {
  CalendarBuilder b;
  DayNumber first = DayFromDate(1, 1, kFirstYear);
  DayNumber end = DayFromDate(31, 12, kFirstYear + kYears - 1);
  for (DayNumber d = first; d <= end; d = AddDays(d, 1)) {
    CivilDate c = DateOf(d);
    DayRecord day{.year = c.year,
                  .month = c.month,
                  .day = c.day,
                  .text = "Day " + std::to_string(d.value),
                  .holiday = c.day == 1,
                  .dayNote = "Day note\r\nsecond line"};
    for (int i = 0; i < kItemsPerDay; ++i) {
      // The times do not rise with i: item 11 starts at 18:17 and item 12 at 7:24, so
      // SortAppointments has entries to move.
      TimedItem item{.hour = 7 + i % 12,
                     .minute = (i * 7) % 60,
                     .text = "Appointment " + std::to_string(i) + " of the day"};
      if (i % 2 == 0) item.noteRef = 3 + i;
      if (i % 5 == 0) item.alarmRef = 3 + i + 1;
      if (i % 3 == 0) {
        item.endTime = true;
        item.endHour = item.hour + 1;
      }
      day.items.push_back(item);
      if (item.noteRef) day.notes[item.noteRef] = "Note of item " + std::to_string(i) + "\r\nmore";
    }
    b.Add(day);
  }
  for (int i = 0; i < kRepeats; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "R%d", i);
    // Start days stop at 28, so the date exists in every month. R1999, for example, starts at
    // 17:19 on 12 August 1909.
    RepeatRecord r{.startHour = 6 + i % 14,
                   .startMinute = i % 60,
                   .firstYear = 1900 + i % 10,
                   .firstMonth = 1 + i % 12,
                   .firstDay = 1 + i % 28,
                   .text = text};
    // The mode follows from which rule fields are assigned; a field left alone keeps the default
    // of RepeatRecord. With 2,000 repeats each mode gets 333 or 334.
    switch (i % 6) {
      case 0:
        break;  // daily
      case 1:
        r.weekdayRule = i % 7;
        break;  // weekly
      case 2:
        r.dayRule = 1 + i % 31;
        break;  // monthly
      case 3:
        r.dayRule = 1 + i % 5;
        r.weekdayRule = i % 7;
        break;  // monthly, Nth weekday
      case 4:
        // i % 6 is 4 here, so i % 12 can only be 4 or 10 and these repeats fall in May or
        // November; by the same arithmetic the next case yields June or December.
        r.monthRule = 1 + i % 12;
        r.dayRule = 1 + i % 28;
        break;  // yearly
      case 5:   // yearly, Nth weekday
        r.monthRule = 1 + i % 12;
        r.dayRule = 1 + i % 5;
        r.weekdayRule = i % 7;
        break;
    }
    // 250 repeats leave out one March date of the report year, such as 9 March 2010 for i = 8.
    if (i % 8 == 0) r.exceptions = {{kReportYear, 3, 1 + i % 28}};
    // i is a multiple of 10 here, so i % 20 is 0 or 10 and the 200 repeats share note numbers 2
    // and 12.
    if (i % 10 == 0) r.noteNumber = 2 + i % 20;
    b.Add(r);
  }
  for (int n = 0; n < 20; ++n) b.AddRepeatNote("Repeat note " + std::to_string(n));
  return b;
}

// The high-water mark of this process since its start, in kilobytes on Linux. RUSAGE_SELF leaves
// out the child that generates the file.
long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int Run(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
    BigCalendar().WriteTo(argv[2]);
    return 0;
  }
  if (argc != 1) {
    std::fprintf(stderr, "usage: calendar_bench [--write FILE]\n");
    return 2;
  }
  // mkstemp replaces the X characters in place, so this has to be a writable array. It runs before
  // the fork so that parent and child know the same name.
  char path[] = "/tmp/calendar_bench_XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return 1;
  close(fd);
  // The file is generated in a child process, so that the peak memory measured here is the
  // reading alone.
  pid_t child = fork();
  if (child == 0) {
    BigCalendar().WriteTo(path);
    _exit(0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || status != 0) return 1;

  std::string error;
  std::unique_ptr<ByteFile> file = OpenByteFile(path, error);
  if (file == nullptr) return 1;
  CalendarReadSettings settings;
  settings.beginDate = DayFromDate(1, 1, kReportYear);
  settings.endDate = DayFromDate(31, 12, kReportYear);
  settings.printNotes = true;
  AppointmentTable table;
  // ReadCalendar and ExpandRepeats share this buffer: the second gets no file, only the window and
  // the position the first returned, so the contents must stay untouched between the two calls.
  std::vector<uint8_t> window(FileWindowSize, 0);

  auto start = std::chrono::steady_clock::now();
  CalendarReadResult read = ReadCalendar(*file, window, settings, table);
  auto afterRead = std::chrono::steady_clock::now();
  if (read.status == CalendarStatus::kRepeatBlockReached) {
    ExpandRepeats(window, read.repeatPosition, settings, table);
  }
  auto afterRepeats = std::chrono::steady_clock::now();
  SortAppointments(table);
  auto end = std::chrono::steady_clock::now();

  auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  std::printf("calendar file        %llu bytes\n", static_cast<unsigned long long>(file->Size()));
  std::printf("entries / skipped    %d / %d\n", table.Count(), table.skipped);
  std::printf("ReadCalendar         %.1f ms\n", ms(start, afterRead));
  std::printf("ExpandRepeats        %.1f ms\n", ms(afterRead, afterRepeats));
  std::printf("SortAppointments     %.1f ms\n", ms(afterRepeats, end));
  std::printf("total                %.1f ms\n", ms(start, end));
  std::printf("peak memory          %ld KB\n", PeakKilobytes());

  // The step to the first occurrence of a repeat from 1900 reported in 2078, in every mode:
  // the jump against plain stepping.
  DayNumber from = DayFromDate(1, 1, 1900);
  DayNumber late = DayFromDate(1, 12, 2078);
  // Builds rule i in the mode order of BigCalendar, passing month, then day or week number, then
  // weekday, with RuleAbsent for what a mode does not use.
  auto ruleOf = [](int i) {
    uint8_t weekday = static_cast<uint8_t>(i % 7), week = static_cast<uint8_t>(1 + i % 5);
    uint8_t month = static_cast<uint8_t>(1 + i % 12), day = static_cast<uint8_t>(1 + i % 31);
    switch (i % 6) {
      case 0:
        return RuleOf(RuleAbsent, RuleAbsent, RuleAbsent);
      case 1:
        return RuleOf(RuleAbsent, RuleAbsent, weekday);
      case 2:
        return RuleOf(RuleAbsent, day, RuleAbsent);
      case 3:
        return RuleOf(RuleAbsent, week, weekday);
      case 4:
        return RuleOf(month, day, RuleAbsent);
      default:
        return RuleOf(month, week, weekday);
    }
  };
  // Adds the day numbers found by jumping and takes away those found by stepping, so equal results
  // end at 0. Unsigned arithmetic may wrap on the way without changing that.
  unsigned check = 0;
  auto jumpStart = std::chrono::steady_clock::now();
  for (int i = 0; i < kRepeats; ++i) {
    RepeatRule rule = ruleOf(i);
    check += OnOrAfter(rule, FirstCandidate(rule, AddDays(from, i % 28)), late).value;
  }
  auto jumpEnd = std::chrono::steady_clock::now();
  for (int i = 0; i < kRepeats; ++i) {
    RepeatRule rule = ruleOf(i);
    check -= SteppedToBegin(rule, FirstCandidate(rule, AddDays(from, i % 28)), late).value;
  }
  auto stepEnd = std::chrono::steady_clock::now();
  std::printf(
      "first occurrence in 2078 of %d repeats of every mode from 1900: %.2f ms jumping, "
      "%.1f ms stepping%s\n",
      kRepeats, ms(jumpStart, jumpEnd), ms(jumpEnd, stepEnd), check == 0 ? "" : " (DIFFER)");
  unlink(path);
  return read.status == CalendarStatus::kRepeatBlockReached ? 0 : 1;
}

}  // namespace
}  // namespace solmek

int main(int argc, char** argv) { return solmek::Run(argc, argv); }
