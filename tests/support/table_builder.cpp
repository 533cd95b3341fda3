// Appointment tables for the tests, filled as the readers fill them.
#include "tests/support/table_builder.h"

#include <algorithm>
#include <stdexcept>

#include "platform/text.h"

namespace solmek::testing {

// Fills an appointment table with entries made by hand, so that a test can state its calendar in a
// few chained calls. DayText, Timed and Task all go through Add, which takes a fresh entry from
// the table and remembers it in last_. RawNote changes that remembered entry, so it must come
// after one of them. Finish is the last call of a chain.
DayNumber Day(int day, int month, int year) { return DayFromDate(day, month, year); }

std::vector<uint8_t> NoteBytes(const std::vector<std::string>& lines) {
  std::string body;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) body += "\r\n";
    body += lines[i];
  }
  body += '\0';
  // The size counts its own two bytes and is stored low byte first. The lines "ab" and "c" make a
  // body of 6 bytes with CR LF and NUL, so the block starts 08 00.
  size_t size = body.size() + 2;
  std::vector<uint8_t> block(size);
  block[0] = static_cast<uint8_t>(size & 0xFF);
  block[1] = static_cast<uint8_t>(size >> 8);
  for (size_t i = 0; i < body.size(); ++i) block[i + 2] = static_cast<uint8_t>(body[i]);
  return block;
}

Appointment& TableBuilder::Add(uint16_t kind, DayNumber day, int hour, int minute, int second,
                               const std::string& text) {
  Appointment* e = table_.NewEntry();
  if (e == nullptr) throw std::runtime_error("table full");
  e->kind = kind;
  e->stamp = MakeStamp(day, hour, minute, second);
  // Cut to 65 characters, the width of a timed text.
  e->text = text.substr(0, 65);
  last_ = e;
  return *e;
}

TableBuilder& TableBuilder::DayText(DayNumber day, const std::string& text, uint16_t flags,
                                    const std::vector<std::string>& note) {
  Appointment& e = Add(KindDay | flags, day, 0, 0, 0, PadRight(text, 61));
  if (!note.empty()) {
    e.kind |= FlagNotes;
    e.notes = table_.KeepNotes(NoteBytes(note));
  }
  return *this;
}

TableBuilder& TableBuilder::Timed(DayNumber day, int hour, int minute, const std::string& text,
                                  uint16_t flags, const std::vector<std::string>& note) {
  Appointment& e = Add(KindTimed | flags, day, hour, minute, 56, PadRight(text, 65));
  if (!note.empty()) {
    e.kind |= FlagNotes;
    e.notes = table_.KeepNotes(NoteBytes(note));
  }
  return *this;
}

TableBuilder& TableBuilder::Task(DayNumber day, const std::string& description,
                                 const std::string& shortText, char sortChar, int hour) {
  // Seconds 3 for the first task of a date, then 2 more for each further one, at most 59.
  int seconds =
      (lastTaskDay_ == day && lastTaskSeconds_ > 0) ? std::min(lastTaskSeconds_ + 2, 59) : 3;
  // Only the latest day is remembered. Three tasks in a row on one date get seconds 3, 5 and 7,
  // and the 29th reaches 59, where the rest stay.
  lastTaskDay_ = day;
  lastTaskSeconds_ = seconds;
  std::string text = PadRight(description, 49) + PadRight(shortText, 14) + sortChar;
  Add(KindTask, day, hour, 0, seconds, text);
  return *this;
}

TableBuilder& TableBuilder::RawNote(std::vector<uint8_t> block) {
  // Needs an entry added before, since last_ starts as null.
  last_->kind |= FlagNotes;
  last_->notes = table_.KeepNotes(std::move(block));
  return *this;
}

void TableBuilder::Finish(DayNumber endDate) {
  // Sorting comes first, so the end entry is not part of what is sorted.
  SortAppointments(table_);
  AddEndOfDataEntry(table_, endDate);
}

}  // namespace solmek::testing
