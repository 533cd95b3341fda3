// Repeating appointments: the repeat block at the end of the appointment file, expanded into
// one table entry per occurrence in the range.
//
// Repeat block, offsets from the block's first byte:
//   0   4  block length          4   2  not read       6   1  marker 254    7   3  not read
//   10  2  repeat list length, counted from offset 10: the repeat notes begin at 10 + it
//   12  2  number of repeat records (signed)
//   14  .  the repeat records, back to back
//   10 + list length: repeat note sub-records 2, 3, ... (as day notes: length L, the body
//          from offset 8)
//
// Repeat record:
//   0  flags (0x40: an exception list follows the text)    1  note number (0 = none)
//   2  not read    3  start hour    4  start minute    5  end hour    6  end minute
//   7  not read    8  month rule    9  day rule (or week number N)    10  weekday rule
//      (rules of 255 are absent)
//   11..13  first date: year - 1900, month, day     14..16  last date, likewise
//   17  text, NUL-ended
//   then, with flag 0x40: exception count E (1), E exceptions of 4 bytes each: year - 1900,
//   month, day, 1 byte not read
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/day_number.h"
#include "report/calendar/sk_reader.h"
#include "report/table/appointment_table.h"

namespace solmek {

/// A rule byte of 255 is absent.
inline constexpr uint8_t RuleAbsent = 255;

/// At most this many exception dates of one repeat are kept (those in the range).
inline constexpr int ExceptionLimit = 29;

enum class RepeatMode {
  kDaily,
  kWeekly,
  kMonthly,
  kMonthlyNthWeekday,
  kYearly,
  kYearlyNthWeekday,
};

/// The step of one repeat: its mode, and for the weekday modes the weekday (0 = Sunday) and
/// the week number N within the month (5 = the last such weekday).
struct RepeatRule {
  RepeatMode mode = RepeatMode::kDaily;
  int weekday = 0;
  int week = 1;
};

/// The mode from the month, day and weekday rules. A month rule with a weekday rule but no day
/// rule is taken as plain yearly (the weekday rule is ignored).
RepeatRule RuleOf(uint8_t monthRule, uint8_t dayRule, uint8_t weekdayRule);

/// The occurrence after `cur`: 1 day, 7 days, 1 month or 1 year on (months and years keep the
/// surplus over the 28th as extra days); the Nth-weekday modes then move the result to the Nth
/// such weekday of its month. Invalid once the walk leaves 2078.
DayNumber NextOccurrence(const RepeatRule& rule, DayNumber cur);

/// The first candidate from the first date: the weekly mode moves it forward to the rule's
/// weekday, the Nth-weekday modes move it within its month exactly as NextOccurrence moves a
/// result, so that the first occurrence follows the same rule as every later one.
DayNumber FirstCandidate(const RepeatRule& rule, DayNumber first);

/// The first occurrence on or after `begin`, from the candidate `cur`, found by arithmetic in
/// every mode (the Nth-weekday modes with week numbers above 5 step with NextOccurrence).
/// Gives the same day as SteppedToBegin, month-end moves and 29 February included.
DayNumber OnOrAfter(const RepeatRule& rule, DayNumber cur, DayNumber begin);

/// The same by plain stepping with NextOccurrence.
DayNumber SteppedToBegin(const RepeatRule& rule, DayNumber cur, DayNumber begin);

/// A repeat note as LoadRepeatNote finds it.
struct RepeatNote {
  const NotesBlock* notes = nullptr;  // none: no such sub-record, or no body
  bool outOfMemory = false;
};

/// The note block of repeat note `number` (1 and 2 both name the first sub-record), stepping
/// over the sub-records from `notesStart` by their lengths. `block` is the whole repeat block.
/// None for a number past the last sub-record, a sub-record that runs past the block or one
/// shorter than 8 bytes.
RepeatNote LoadRepeatNote(std::span<const uint8_t> block, size_t notesStart, int number,
                          AppointmentTable& table, const NoteKeeper& keepNotes = {});

/// What ExpandRepeats gives back.
struct RepeatsResult {
  /// Lines to show as they are, without a pause, in the order they arose.
  std::vector<std::string> warnings;
  /// Memory for a repeat note ran out; from then on no note was kept (the caller switches
  /// PrintNotes off).
  bool notesMemoryShort = false;
};

/// Adds an entry for every occurrence in BeginDate..EndDate of every repeat record of the
/// repeat block whose offset 4 lies at window index `repeatPosition` (as ReadCalendar gives
/// it), skipping the exception dates; their notes while `settings.printNotes` is on and
/// memory for them lasts. Nothing outside the repeat block is read; a record that runs past
/// it ends the expansion.
RepeatsResult ExpandRepeats(std::span<const uint8_t> window, size_t repeatPosition,
                            const CalendarReadSettings& settings, AppointmentTable& table,
                            const NoteKeeper& keepNotes = {});

}  // namespace solmek
