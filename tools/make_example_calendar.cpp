// Writes the sample calendar examples/PERSONAL.APP: three weeks of December 2026 around the
// week of Monday 14 December, with holidays, notes, alarms, end times and repeats. An
// appointment with an end time begins its text with the end time, which the weekly page
// shows only when end times are asked for.
//
//   make_example_calendar FILE
#include <cstdio>
#include <string>

#include "tests/support/calendar_builder.h"

namespace {

using solmek::testing::CalendarBuilder;
using solmek::testing::DayRecord;
using solmek::testing::RepeatRecord;
using solmek::testing::TimedItem;

// Builds a fixed calendar in memory and writes it to the file named on the command line.
// ExampleCalendar reuses one record, d: each date starts with a new Day(n), which clears the
// items, notes and marks of the date before, and ends with b.Add(d). The repeating appointments
// follow the single days, and their note comes last. Day fixes the year and month, so the dates
// here are plain day numbers in December 2026.
DayRecord Day(int day, std::string text = "") {
  return DayRecord{.year = 2026, .month = 12, .day = day, .text = std::move(text)};
}

CalendarBuilder ExampleCalendar() {
  CalendarBuilder b;
  DayRecord d = Day(7);
  d.items = {
      {.hour = 9, .minute = 0, .text = "Dentist, Dr. Lindqvist", .noteRef = 2, .alarmRef = 3},
      {.hour = 18, .minute = 30, .text = "Choir rehearsal"}};
  // The 2 ties this note to the dentist item, whose noteRef is 2. Change both together. Within a
  // day, no number here serves both a note and an alarm.
  d.notes = {{2, "Bring the insurance card\r\nParking behind the building"}};
  b.Add(d);

  d = Day(8);
  // The end time stands twice, as "01:30p" at the start of the text and as 13:30 in the fields,
  // and the two must agree.
  d.items = {{.hour = 12,
              .minute = 0,
              .text = "01:30p Lunch with Marta",
              .endTime = true,
              .endHour = 13,
              .endMinute = 30}};
  b.Add(d);

  d = Day(9, "Payday");
  d.items = {{.hour = 10, .minute = 0, .text = "Bank: pay the rent"}};
  b.Add(d);

  d = Day(11);
  d.items = {{.hour = 15, .minute = 0, .text = "Hand in the quarterly report", .alarmRef = 2}};
  b.Add(d);

  d = Day(12, "Market in the old town");
  d.items = {{.hour = 10, .minute = 0, .text = "Christmas market with the children"}};
  b.Add(d);

  // The main week, 14 to 20 December.
  d = Day(14, "Project week");
  // This note belongs to the day itself and needs no number, unlike the entries in d.notes. CR LF
  // separates its lines.
  d.dayNote = "Release of version 2.0 this week\r\nNo holidays before Friday";
  d.items = {
      {.hour = 8, .minute = 0, .text = "Team breakfast"},
      {.hour = 9,
       .minute = 30,
       .text = "11:00a Planning meeting",
       .noteRef = 3,
       .endTime = true,
       .endHour = 11,
       .endMinute = 0},
      {.hour = 14, .minute = 0, .text = "Call the printer about the posters", .alarmRef = 4}};
  // Number 3 matches the noteRef of the planning meeting; the alarm of the later call uses 4.
  d.notes = {{3, "Agenda:\r\n1. Release plan\r\n2. Support rota over Christmas\r\n3. Budget"}};
  b.Add(d);

  d = Day(15);
  d.items = {{.hour = 7, .minute = 30, .text = "Gym"},
             {.hour = 11,
              .minute = 0,
              .text = "12:00p Interview: new developer",
              .noteRef = 2,
              .endTime = true,
              .endHour = 12,
              .endMinute = 0},
             {.hour = 17, .minute = 0, .text = "Pick up the parcel at the post office"}};
  d.notes = {{2, "Room 4.12\r\nCV in the shared folder"}};
  b.Add(d);

  // A full day.
  d = Day(16, "Release day");
  d.holiday = false;
  const char* busy[] = {"Stand-up",
                        "Build the release",
                        "Smoke tests",
                        "12:00p Sign-off meeting",
                        "Publish the packages",
                        "Announcement mail",
                        "Lunch",
                        "Customer call: Ostby",
                        "Fix the download page",
                        "Support queue",
                        "Write the blog post",
                        "Team review",
                        "Drinks with the team"};
  // The bound is the number of texts in busy, so both must change together. Hours run from 8 to
  // 20, with odd entries on the half hour: 08:00, 09:30, 10:00, 11:30 and so on to 20:00.
  for (int i = 0; i < 13; ++i) {
    d.items.push_back(TimedItem{.hour = 8 + i, .minute = i % 2 == 0 ? 0 : 30, .text = busy[i]});
  }
  // These indexes count from 0 in busy: 1 is "Build the release" at 09:30 and 3 is the sign-off
  // meeting, 11:30 to 12:00. Moving a text in the list moves it away from its alarm, note or end
  // time.
  d.items[1].alarmRef = 2;
  d.items[3].noteRef = 3;
  d.items[3].endTime = true;
  d.items[3].endHour = 12;
  d.items[3].endMinute = 0;
  d.notes = {{3, "Everybody on the release list must attend"}};
  b.Add(d);

  d = Day(17);
  d.items = {{.hour = 10, .minute = 0, .text = "Car service", .noteRef = 2, .alarmRef = 3},
             {.hour = 19, .minute = 0, .text = "Cinema with Anna"}};
  d.notes = {{2, "Winter tyres\r\nAsk about the rattle on the left"}};
  b.Add(d);

  d = Day(18, "Last working day of the year");
  // A long appointment, 16:00 to 22:00, with the end again written in 12-hour form in the text.
  d.items = {{.hour = 16,
              .minute = 0,
              .text = "10:00p Office party",
              .endTime = true,
              .endHour = 22,
              .endMinute = 0}};
  b.Add(d);

  d = Day(19);
  d.items = {{.hour = 11, .minute = 0, .text = "Buy the Christmas tree"}};
  b.Add(d);

  d = Day(20, "Fourth Advent");
  d.items = {{.hour = 15, .minute = 0, .text = "Coffee at the Nilssons'"}};
  b.Add(d);

  d = Day(22);
  d.items = {{.hour = 9, .minute = 0, .text = "Train to Uppsala", .noteRef = 2}};
  d.notes = {{2, "Car 5, seat 44\r\nDeparts 09:12 from platform 3"}};
  b.Add(d);

  d = Day(24, "Christmas Eve");
  // The holiday mark is separate from the day's text: the 24th, 25th and 26th carry it, while
  // "Fourth Advent" on the 20th has a text only.
  d.holiday = true;
  d.items = {{.hour = 15, .minute = 0, .text = "Family dinner"}};
  b.Add(d);

  d = Day(25, "Christmas Day");
  d.holiday = true;
  // A day with a text and a note but no appointments; the 26th has just its text and holiday mark.
  d.dayNote = "Presents for: Anna, Erik, grandmother";
  b.Add(d);

  d = Day(26, "Boxing Day");
  d.holiday = true;
  b.Add(d);

  d = Day(27);
  d.items = {{.hour = 14, .minute = 0, .text = "Train home"}};
  b.Add(d);

  // Repeats: weekly, monthly, yearly, Nth weekday, with an exception.
  b.Add(RepeatRecord{.startHour = 19,
                     .startMinute = 0,
                     .endHour = 20,
                     .endMinute = 30,
                     .weekdayRule = 3,
                     .firstYear = 2026,
                     .firstMonth = 1,
                     .firstDay = 7,
                     .text = "Badminton",
                     .exceptions = {{2026, 12, 23}, {2026, 12, 30}}});
  // dayRule alone means a day of the month, so this falls on Tuesday the 15th in the main week.
  b.Add(RepeatRecord{.startHour = 8,
                     .startMinute = 0,
                     .dayRule = 15,
                     .firstYear = 2025,
                     .firstMonth = 1,
                     .firstDay = 15,
                     .text = "Pay the electricity bill"});
  // monthRule and dayRule together give one date a year, 21 December, the Monday after the main
  // week.
  b.Add(RepeatRecord{.startHour = 9,
                     .startMinute = 0,
                     .monthRule = 12,
                     .dayRule = 21,
                     .firstYear = 1990,
                     .firstMonth = 12,
                     .firstDay = 21,
                     .text = "Erik's birthday",
                     .noteNumber = 2});
  // Next to a weekdayRule, dayRule counts weeks instead of naming a date: 3 and 4 give the third
  // Thursday, 17 December 2026. Weekdays count from Monday as 1.
  b.Add(RepeatRecord{.startHour = 18,
                     .startMinute = 0,
                     .dayRule = 3,
                     .weekdayRule = 4,
                     .firstYear = 2024,
                     .firstMonth = 1,
                     .firstDay = 1,
                     .text = "Book club (3rd Thursday)"});
  // The one repeat with a last date. Its first date, 1 January 2026, is a Thursday, so the first
  // Monday it can fall on is the 5th, and the last is 28 December.
  b.Add(RepeatRecord{.startHour = 7,
                     .startMinute = 0,
                     .weekdayRule = 1,
                     .firstYear = 2026,
                     .firstMonth = 1,
                     .firstDay = 1,
                     .lastYear = 2026,
                     .lastMonth = 12,
                     .lastDay = 31,
                     .text = "Put out the recycling bins"});
  // The only repeat note, for the only repeat that has a noteNumber, Erik's birthday.
  b.AddRepeatNote("Present ideas: a book, concert tickets");
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  // A wrong number of arguments ends the program with 2 before any file is touched.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_example_calendar FILE\n");
    return 2;
  }
  ExampleCalendar().WriteTo(argv[1]);
  return 0;
}
