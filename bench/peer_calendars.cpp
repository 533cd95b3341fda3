// One calendar content in three formats, for the benchmark against pcal and remind
// (bench/peers.sh): our appointment file, pcal's date file and remind's file, plus an
// appointment file of daily and weekly repeats only.
//
//   peer_calendars DIR [--short]
//
// writes DIR/PERSONAL.APP, DIR/pcal.txt, DIR/reminders.rem and DIR/REPEATS.APP. The content:
// every day of 2010-2029 with 20 timed appointments (notes on half of them, in the
// appointment file only: none of the reports prints them), and 2,000 repeats from 1900 of
// the weekly, monthly, yearly and both Nth-weekday modes. Days of the month of the monthly
// and yearly repeats stay at 1-28 and week numbers at 1-5, where the three programs agree on
// what they mean. remind counts years from 1990 only, so its repeats start there. The short
// mode has 2026 alone, 4 appointments a day and 200 repeats.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/day_number.h"
#include "tests/support/calendar_builder.h"

namespace solmek {
namespace {

using testing::CalendarBuilder;
using testing::DayRecord;
using testing::RepeatRecord;
using testing::TimedItem;

struct Size {
  int firstYear, years, itemsPerDay, repeats;
};

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kOrdinals[] = {"", "1st", "2nd", "3rd", "4th", "last"};

std::string Clock(int hour, int minute) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
  return text;
}

// One repeat of the content, in all three forms.
struct Repeat {
  RepeatRecord record;
  std::string pcal, remind;
};

Repeat MakeRepeat(int i) {
  int hour = 6 + i % 14, minute = i % 60;
  int weekday = i % 7, week = 1 + i % 5, month = 1 + i % 12, day = 1 + i % 28;
  std::string text = "Repeat " + std::to_string(i);
  Repeat r;
  r.record = RepeatRecord{.startHour = hour,
                          .startMinute = minute,
                          .firstYear = 1900,
                          .firstMonth = 1,
                          .firstDay = 1,
                          .text = text};
  std::string at = Clock(hour, minute);
  std::string remindAt = " AT " + at + " MSG " + text;
  // remind's "Mon 8" is the first Monday on or after the 8th; "Mon 1 --7" of the next month
  // is the last Monday.
  auto nth = [&](const std::string& monthPart, int nextMonth) {
    if (week == 5) {
      std::string next = nextMonth == 0 ? "" : std::string(" ") + kMonths[nextMonth % 12];
      return std::string("REM ") + kWeekdays[weekday] + " 1" + next + " --7";
    }
    return std::string("REM ") + kWeekdays[weekday] + " " + std::to_string(1 + (week - 1) * 7) +
           monthPart;
  };
  std::string from = " FROM 1 Jan 1990";
  switch (i % 5) {
    case 0:  // weekly
      r.record.weekdayRule = weekday;
      r.pcal = std::string("all ") + kWeekdays[weekday] + " in all " + at + " " + text;
      r.remind = std::string("REM ") + kWeekdays[weekday] + from + remindAt;
      break;
    case 1:  // monthly
      r.record.dayRule = day;
      r.pcal = "all " + std::to_string(day) + " " + at + " " + text;
      r.remind = "REM " + std::to_string(day) + from + remindAt;
      break;
    case 2:  // yearly
      r.record.monthRule = month;
      r.record.dayRule = day;
      r.pcal = std::string(kMonths[month - 1]) + " " + std::to_string(day) + " " + at + " " + text;
      r.remind = "REM " + std::to_string(day) + " " + kMonths[month - 1] + from + remindAt;
      break;
    case 3:  // monthly, Nth weekday
      r.record.dayRule = week;
      r.record.weekdayRule = weekday;
      r.pcal =
          std::string(kOrdinals[week]) + " " + kWeekdays[weekday] + " in all " + at + " " + text;
      r.remind = nth("", 0) + from + remindAt;
      break;
    default:  // yearly, Nth weekday
      r.record.monthRule = month;
      r.record.dayRule = week;
      r.record.weekdayRule = weekday;
      r.pcal = std::string(kOrdinals[week]) + " " + kWeekdays[weekday] + " in " +
               kMonths[month - 1] + " " + at + " " + text;
      r.remind = nth(std::string(" ") + kMonths[month - 1], month) + from + remindAt;
      break;
  }
  return r;
}

int Run(int argc, char** argv) {
  bool small = argc == 3 && std::strcmp(argv[2], "--short") == 0;
  if (argc != 2 && !small) {
    std::fprintf(stderr, "usage: peer_calendars DIR [--short]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const Size size = small ? Size{2026, 1, 4, 200} : Size{2010, 20, 20, 2000};
  CalendarBuilder app;
  std::ofstream pcal(dir + "/pcal.txt");
  std::ofstream remind(dir + "/reminders.rem");
  DayNumber first = DayFromDate(1, 1, size.firstYear);
  DayNumber end = DayFromDate(31, 12, size.firstYear + size.years - 1);
  for (DayNumber d = first; d <= end; d = AddDays(d, 1)) {
    CivilDate c = DateOf(d);
    DayRecord day{.year = c.year, .month = c.month, .day = c.day};
    for (int i = 0; i < size.itemsPerDay; ++i) {
      TimedItem item{.hour = 7 + i % 12,
                     .minute = (i * 7) % 60,
                     .text = "Appointment " + std::to_string(i) + " of the day"};
      if (i % 2 == 0) {
        item.noteRef = 3 + i / 2;
        day.notes[item.noteRef] = "Note of appointment " + std::to_string(i) + "\r\nsecond line";
      }
      std::string at = Clock(item.hour, item.minute);
      char date[16];
      std::snprintf(date, sizeof date, "%02d/%02d/%04d", c.month, c.day, c.year);
      pcal << date << ' ' << at << ' ' << item.text << '\n';
      remind << "REM " << c.day << ' ' << kMonths[c.month - 1] << ' ' << c.year << " AT " << at
             << " MSG " << item.text << '\n';
      day.items.push_back(item);
    }
    app.Add(day);
  }
  CalendarBuilder repeats;
  for (int i = 0; i < size.repeats; ++i) {
    Repeat r = MakeRepeat(i);
    app.Add(r.record);
    pcal << r.pcal << '\n';
    remind << r.remind << '\n';
    // Daily and weekly repeats from 1900, by turns.
    RepeatRecord plain = r.record;
    plain.monthRule = plain.dayRule = 255;
    plain.weekdayRule = i % 2 == 0 ? 255 : i % 7;
    repeats.Add(plain);
  }
  app.WriteTo(dir + "/PERSONAL.APP");
  repeats.WriteTo(dir + "/REPEATS.APP");
  pcal.close();
  remind.close();
  return pcal.fail() || remind.fail() ? 1 : 0;
}

}  // namespace
}  // namespace solmek

int main(int argc, char** argv) { return solmek::Run(argc, argv); }
