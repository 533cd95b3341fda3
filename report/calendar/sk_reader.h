// The appointment file reader: walks the day blocks once, through a fixed window, and turns
// the days and timed appointments of the range into table entries with their notes.
//
// The file is a chain of blocks, little-endian throughout. Every block starts with its length
// (32-bit signed, the 4 length bytes included); the next block follows right after it. The
// first block is a header whose body is skipped; then come day blocks in any date order; the
// repeat block (marker 254 at block offset 6) ends the walk.
//
// Day block, offsets from the block's first byte:
//   0   4  block length
//   4   2  day header length H, counted from offset 4 (the appointment list is at 4 + H)
//   6   1  year - 1900 (254 marks the repeat block)
//   7   1  month          8   1  day          9   1  not read
//   10  1  day mark: 64 ('@') is a holiday
//   11  2  highest note sub-record number; non-zero: the day text has note sub-record 2
//   13  .  day text, NUL-ended, present when H > 9
//   4+H .  appointment list: length (2; 2 or less = empty, nothing else follows),
//          item count N (2, signed), then N timed items
//   then   note sub-records 2, 3, ... up to the highest number
//
// Timed item: flags (1: 0x10 note reference, 0x01 alarm reference, 0x80 end time), note
// reference (1, when 0x10), alarm reference (1, when 0x01), start hour, start minute (1 each),
// end hour and minute (1 each, when 0x80), text (NUL-ended).
//
// Note sub-record: length L (2, these bytes included), 6 bytes not read, the note body from
// offset 8 (lines separated by CR, NUL-ended). A note becomes a NotesBlock of its lines,
// found in the body's bytes and then decoded (NoteText).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/byte_file.h"
#include "platform/day_number.h"
#include "report/table/appointment_table.h"
#include "report/table/entry_format.h"

namespace solmek {

/// Size of the window through which the file is read: no block may be longer.
inline constexpr size_t FileWindowSize = 65518;

/// Block offset 6 of the repeat block (where a day block has its year byte).
inline constexpr uint8_t RepeatBlockMarker = 254;

/// The day mark of a holiday: the at sign.
inline constexpr uint8_t HolidayMark = 64;

/// Note sub-records 2..NoteSlotLimit can belong to an entry; higher numbers are stepped over.
inline constexpr int NoteSlotLimit = 50;

/// The longest day or appointment note attached (sub-record length, header included).
inline constexpr uint32_t DayNoteLimit = 4096;

/// How the walk ended.
enum class CalendarStatus {
  kRepeatBlockReached,  // the repeat block lies whole in the window, for ExpandRepeats
  kNoCompleteBlock,     // the file ended before the repeat block, or is no appointment file
  kBlockTooLarge,       // a block longer than the window: the run cannot go on
};

/// What the appointment-file readers (ReadCalendar, ExpandRepeats) take from the run settings.
struct CalendarReadSettings {
  DayNumber beginDate{};
  DayNumber endDate{};
  bool printNotes = true;  // keep the notes of the entries
};

struct CalendarReadResult {
  CalendarStatus status = CalendarStatus::kNoCompleteBlock;
  /// 0-based window index of the repeat block's offset 4, when it was reached.
  size_t repeatPosition = 0;
  /// Lines to show as they are, without a pause, in the order they arose.
  std::vector<std::string> warnings;
  /// Memory for a note ran out; from then on no note was kept (the caller switches PrintNotes
  /// off).
  bool notesMemoryShort = false;
};

/// Reads the day blocks of `file` into `table`: a day entry for every day record of
/// BeginDate..EndDate, an entry for every timed item of those days with a text of two
/// characters or more, and their notes while `settings.printNotes` is on and memory for them
/// lasts. Counts in `table.skipped` what the full table could not take. `window`
/// (FileWindowSize bytes) still holds the repeat block afterwards. Nothing outside the file, a
/// block, a sub-record or the window is read.
CalendarReadResult ReadCalendar(ByteFile& file, std::span<uint8_t> window,
                                const CalendarReadSettings& settings, AppointmentTable& table,
                                const NoteKeeper& keepNotes = {});

/// The note text of a note sub-record of `length` bytes at `record` (the whole sub-record lies
/// in memory): the bytes from offset 8 on. Empty when the sub-record is shorter than 8 bytes
/// and so has no body.
std::span<const uint8_t> NoteBody(const uint8_t* record, size_t length);

/// A note body's CP437 text as the text of a note block: split into lines by its bytes, as
/// the notes box splits a block (each line ends at a carriage return and the next begins two
/// bytes after it; a line ends at the first NUL), then each line as UTF-8 (Cp437TextToUtf8),
/// the lines joined by CR LF and NUL-ended. The box finds the same lines in it, as many as in
/// the body. Cut before a character that would make it longer than a note block can hold. A
/// body too short for a line (under 2 bytes) becomes as many NULs.
std::vector<uint8_t> NoteText(std::span<const uint8_t> body);

}  // namespace solmek
