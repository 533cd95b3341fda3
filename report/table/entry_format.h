// The entries the readers make: the widths of their texts, the seconds of their stamps, and
// keeping their notes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/day_number.h"
#include "report/table/appointment_table.h"

namespace solmek {

/// The longest text an entry holds.
inline constexpr size_t EntryTextLimit = 65;

/// A day text is padded to the width of a daily page's title, so that an empty or short one
/// still fills the heading line; a longer one keeps its characters up to EntryTextLimit.
inline constexpr size_t DayTextWidth = 61;

/// A timed text fills the whole entry.
inline constexpr size_t TimedTextWidth = EntryTextLimit;

/// The seconds of the stamps order entries of the same date and minute: the day entry (0)
/// comes before an appointment at 00:00 (56).
inline constexpr int DaySeconds = 0;
inline constexpr int TimedSeconds = 56;
static_assert(DaySeconds < TimedSeconds);

/// `text` padded with blanks to `width`, then cut to EntryTextLimit.
std::string EntryText(std::string_view text, size_t width);

/// A day entry (`KindDay` and `flags`) dated `day` at 00:00, its text padded to DayTextWidth.
Appointment MakeDayEntry(DayNumber day, uint16_t flags, std::string_view text,
                         const NotesBlock* notes = nullptr);

/// A timed entry (`KindTimed` and `flags`) dated `day` at `hour`:`minute`, its text padded to
/// TimedTextWidth.
Appointment MakeTimedEntry(DayNumber day, int hour, int minute, uint16_t flags,
                           std::string_view text, const NotesBlock* notes = nullptr);

/// Keeps one note block for the rest of the run; none when the memory cannot be had. The
/// table's KeepNotes unless a caller stands in (tests make memory run out with it).
using NoteKeeper = std::function<const NotesBlock*(std::vector<uint8_t>)>;

/// Keeps the note whose text is `body` (lines separated by carriage return, NUL-ended) as a
/// NotesBlock, its size field in front, through `keeper` when one is given, else in `table`.
/// None when memory runs out: the reader then warns and keeps no further notes.
const NotesBlock* KeepNote(AppointmentTable& table, std::span<const uint8_t> body,
                           const NoteKeeper& keeper = {});

}  // namespace solmek
