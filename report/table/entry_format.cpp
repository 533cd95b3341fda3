// The entries the readers make and the keeping of their notes.
#include "report/table/entry_format.h"

#include <new>
#include <utility>

#include "platform/text.h"

namespace solmek {

std::string EntryText(std::string_view text, size_t width) {
  // Padding comes first and never shortens: for width 61 a text of 10 becomes 61, one of 63 stays
  // 63, and one of 80 is cut to 65.
  return std::string(Cut(PadRight(text, width), EntryTextLimit));
}

Appointment MakeDayEntry(DayNumber day, uint16_t flags, std::string_view text,
                         const NotesBlock* notes) {
  Appointment e;
  e.kind = KindDay | flags;
  e.stamp = MakeStamp(day, 0, 0, DaySeconds);
  e.notes = notes;
  e.text = EntryText(text, DayTextWidth);
  return e;
}

Appointment MakeTimedEntry(DayNumber day, int hour, int minute, uint16_t flags,
                           std::string_view text, const NotesBlock* notes) {
  Appointment e;
  e.kind = KindTimed | flags;
  e.stamp = MakeStamp(day, hour, minute, TimedSeconds);
  e.notes = notes;
  e.text = EntryText(text, TimedTextWidth);
  return e;
}

const NotesBlock* KeepNote(AppointmentTable& table, std::span<const uint8_t> body,
                           const NoteKeeper& keeper) {
  // The try covers building the block as well as the keeper's own work, so std::bad_alloc from
  // either becomes a null result. Other exceptions pass through to the caller.
  try {
    std::vector<uint8_t> bytes;
    bytes.reserve(body.size() + 2);
    // The size counts its own two bytes and is stored low byte first: a body of 300 gives 302,
    // stored as 0x2E, 0x01.
    uint16_t size = static_cast<uint16_t>(body.size() + 2);
    bytes.push_back(static_cast<uint8_t>(size & 0xFF));
    bytes.push_back(static_cast<uint8_t>(size >> 8));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return keeper ? keeper(std::move(bytes)) : table.KeepNotes(std::move(bytes));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace solmek
