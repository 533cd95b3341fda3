// Builds appointment tables for the tests the way the readers fill them: day texts padded to
// 61, timed texts to 65, seconds 0 for day entries and 56 for timed entries, task texts and
// seconds as the task reader makes them, notes as CR LF separated, NUL-ended blocks.
#pragma once

#include <string>
#include <vector>

#include "report/table/appointment_table.h"

namespace solmek::testing {

/// A date from day, month and year.
DayNumber Day(int day, int month, int year);

/// The bytes of a note block: the 16-bit size, the lines joined by CR LF, a NUL.
std::vector<uint8_t> NoteBytes(const std::vector<std::string>& lines);

class TableBuilder {
 public:
  explicit TableBuilder(AppointmentTable& table) : table_(table) {}

  /// A day entry (the day's banner text); `flags` may add FlagHoliday and FlagNotes.
  TableBuilder& DayText(DayNumber day, const std::string& text, uint16_t flags = 0,
                        const std::vector<std::string>& note = {});
  /// A timed appointment at hour:minute; a note sets FlagNotes.
  TableBuilder& Timed(DayNumber day, int hour, int minute, const std::string& text,
                      uint16_t flags = 0, const std::vector<std::string>& note = {});
  /// A task due on `day`; tasks must be added in the order the task sort gives them. The
  /// hour is 0 when tasks come first on their day, 25 when they come last.
  TableBuilder& Task(DayNumber day, const std::string& description, const std::string& shortText,
                     char sortChar = 'A', int hour = 0);
  /// A note block of any bytes, size field included, hung on the last entry added.
  TableBuilder& RawNote(std::vector<uint8_t> block);

  /// Sorts the table and closes it with the end-of-data entry after `endDate`.
  void Finish(DayNumber endDate);

 private:
  Appointment& Add(uint16_t kind, DayNumber day, int hour, int minute, int second,
                   const std::string& text);

  AppointmentTable& table_;
  Appointment* last_ = nullptr;
  DayNumber lastTaskDay_{};
  int lastTaskSeconds_ = 0;
};

}  // namespace solmek::testing
