// The in-memory table of every day text, appointment, repeat occurrence and task of a run.
#pragma once

#include <compare>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/day_number.h"

namespace solmek {

/// Kind bits (exactly one per entry) and marker flags of `Appointment::kind`.
inline constexpr uint16_t KindTask = 0x0100;
inline constexpr uint16_t KindDay = 0x0200;
inline constexpr uint16_t KindTimed = 0x0400;
inline constexpr uint16_t FlagRepeat = 0x0001;
inline constexpr uint16_t FlagNotes = 0x0002;
inline constexpr uint16_t FlagAlarm = 0x0004;
inline constexpr uint16_t FlagHoliday = 0x0008;
inline constexpr uint16_t FlagEndTime = 0x0010;

/// Date and time of an entry packed into one sort key: the day number in the high 16 bits,
/// the DOS packed time (hour * 2048 + minute * 32 + seconds div 2) in the low 16 bits,
/// compared unsigned. Hours up to 31 fit (tasks use hour 25).
struct Stamp {
  uint32_t value = 0;
  constexpr auto operator<=>(const Stamp&) const = default;
};

Stamp MakeStamp(DayNumber day, int hour, int minute, int second);
DayNumber StampDay(Stamp s);
int StampHour(Stamp s);
int StampMinute(Stamp s);
int StampSecond(Stamp s);

/// The copy of one note. Byte layout, as the report reads it:
///   offset 0, 2 bytes: size, little-endian, counting the whole block
///   offset 2, size - 2 bytes: the note's text, lines separated by carriage return, NUL-ended
/// `bytes` holds the whole block, size field included.
struct NotesBlock {
  std::vector<uint8_t> bytes;
  uint16_t Size() const;
};

/// One entry of the table.
struct Appointment {
  uint16_t kind = 0;
  Stamp stamp{};
  const NotesBlock* notes = nullptr;
  std::string text;  // at most 65 characters, CP437

  bool Has(uint16_t bit) const { return (kind & bit) != 0; }
};

/// Readers add entries only while fewer than the table's limit are held (this many unless the
/// run asks for another); one more place is kept for the end-of-data entry.
inline constexpr int AppointmentLimit = 845;

/// The table, indexed from 1. Note blocks live as long as the table; entries point at them
/// and one block may serve many entries.
class AppointmentTable {
 public:
  /// A table of `limit` entries, their places taken at once (std::bad_alloc when the memory
  /// does not hold them).
  explicit AppointmentTable(int limit);
  AppointmentTable() : AppointmentTable(AppointmentLimit) {}

  /// The next free entry, counted in; none when the table holds AppointmentLimit entries (the
  /// caller then counts the entry as skipped).
  Appointment* NewEntry();

  /// Keeps a note block for the rest of the run. Throws std::bad_alloc when memory runs out;
  /// readers keep their notes through KeepNote, which makes that a value.
  const NotesBlock* KeepNotes(std::vector<uint8_t> bytes);

  int Count() const { return static_cast<int>(entries_.size()); }
  int Limit() const { return limit_; }
  bool Full() const { return Count() >= limit_; }
  Appointment& At(int index) { return entries_[static_cast<size_t>(index - 1)]; }
  const Appointment& At(int index) const { return entries_[static_cast<size_t>(index - 1)]; }

  int skipped = 0;

 private:
  friend void SortAppointments(AppointmentTable& table);
  friend void AddEndOfDataEntry(AppointmentTable& table, DayNumber endDate);

  int limit_;
  std::vector<Appointment> entries_;
  std::deque<NotesBlock> notes_;
};

/// Sorts entries 1..count ascending by stamp with a random-pivot quicksort whose generator
/// starts from the same state on every run, so the same input gives the same order.
void SortAppointments(AppointmentTable& table);

/// Closes the sorted table with a day entry dated the day after `endDate`, beyond the limit.
void AddEndOfDataEntry(AppointmentTable& table, DayNumber endDate);

/// The limit warning when entries were skipped.
std::optional<std::string> SkippedWarning(const AppointmentTable& table);

/// The text of the end-of-data entry, centred in 59 columns.
inline constexpr std::string_view kEndOfDataText =
    "       ***** End of Selected Appointment Data *****        ";

}  // namespace solmek
