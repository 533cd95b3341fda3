// Fuzz target: the appointment file reader and the repeat expansion on arbitrary bytes.
//
// Input: 6 bytes of settings, then the file. Bytes 0-1: begin date (a day number), byte 2:
// range length in days, byte 3: the window size in 256-byte steps (0: the full window; small
// windows make short inputs cross the window's end), byte 4: bit 0 notes on, bit 1 memory
// for notes runs out after a few blocks, byte 5: entries already in the table (fills it).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/defaults_block.h"
#include "common/run_settings.h"
#include "platform/byte_file.h"
#include "platform/columns.h"
#include "report/calendar/repeats.h"
#include "report/calendar/sk_reader.h"
#include "report/table/appointment_table.h"
#include "report/table/entry_format.h"

using namespace solmek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  CalendarReadSettings settings;
  uint16_t begin = static_cast<uint16_t>((data[0] | (data[1] << 8)) % (DayNumber::kLastValid + 1));
  settings.beginDate = DayNumber{begin};
  settings.endDate = AddDays(settings.beginDate, data[2]);
  if (!settings.endDate.Valid()) settings.endDate = DayNumber{DayNumber::kLastValid};
  settings.printNotes = (data[4] & 1) != 0;
  bool memoryRunsOut = (data[4] & 2) != 0;

  AppointmentTable table;
  int prefill = data[5] * 4;
  for (int i = 0; i < prefill && !table.Full(); ++i) table.NewEntry();

  int kept = 0;
  NoteKeeper keep = [&](std::vector<uint8_t> bytes) -> const NotesBlock* {
    if (memoryRunsOut && ++kept > 3) return nullptr;
    return table.KeepNotes(std::move(bytes));
  };

  size_t windowSize = data[3] == 0 ? FileWindowSize : static_cast<size_t>(data[3]) * 256;
  std::vector<uint8_t> window(windowSize, 0xA5);
  MemoryByteFile file(std::vector<uint8_t>(data + 6, data + size));
  CalendarReadResult r = ReadCalendar(file, window, settings, table, keep);
  if (r.notesMemoryShort) settings.printNotes = false;
  if (r.status == CalendarStatus::kRepeatBlockReached) {
    ExpandRepeats(window, r.repeatPosition, settings, table, keep);
  }
  SortAppointments(table);
  AddEndOfDataEntry(table, settings.endDate);
  // Every text fits its 65 columns (UTF-8: a CP437 character above 127 takes 2 or 3 bytes);
  // every note block is whole; touch every byte so that a bad one shows.
  volatile unsigned sum = 0;
  for (int i = 1; i <= table.Count(); ++i) {
    const Appointment& e = table.At(i);
    if (Columns(e.text) > EntryTextLimit) __builtin_trap();
    if (e.notes != nullptr) {
      if (e.notes->Size() != e.notes->bytes.size()) __builtin_trap();
      for (uint8_t b : e.notes->bytes) sum = sum + b;
    }
  }
  return 0;
}
