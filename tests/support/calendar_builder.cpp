// The test calendar writer.
#include "tests/support/calendar_builder.h"

#include <algorithm>
#include <fstream>

namespace solmek::testing {

// Turns day and repeat records into the bytes of a calendar file, numbers little-endian. A day is
// encoded as soon as it is added, while repeats and their notes are kept as given and encoded
// together by Build() as one last block. Blocks open with a 32-bit length that counts itself: four
// zero bytes hold its place until the content is complete, then the real size is written over
// them. Build() changes nothing in the builder, so it can be called again after more additions.
// Values are cut to their field's width without a range check.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Low half first: 0x00012345 becomes 45 23 01 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

namespace {

// No length is stored with a text, so the NUL alone marks its end.
void PutText(std::vector<uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// Overwrites four bytes that must already exist at `at`; nothing is appended.
void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

}  // namespace

// The 16-bit length counts the whole sub-record: "Hi" gives 8 + 2 + 1 = 11, and an empty body
// still takes 9 bytes.
std::vector<uint8_t> CalendarBuilder::NoteSubRecord(const std::string& body) {
  // Sized at once: length, 6 bytes not read, the body and its NUL.
  std::vector<uint8_t> r(8 + body.size() + 1, 0);
  uint32_t length = static_cast<uint32_t>(r.size());
  r[0] = static_cast<uint8_t>(length & 0xFF);
  r[1] = static_cast<uint8_t>((length >> 8) & 0xFF);
  std::copy(body.begin(), body.end(), r.begin() + 8);
  return r;
}

std::vector<uint8_t> CalendarBuilder::DayBlock(const DayRecord& d) {
  // A copy, because dayNote replaces entry 2 and the caller's record must stay as it is.
  std::map<int, std::string> notes = d.notes;
  if (!d.dayNote.empty()) notes[2] = d.dayNote;
  int highest = notes.empty() ? 0 : notes.rbegin()->first;
  // A reference without a body counts too, so that the sub-record it points to exists.
  for (const TimedItem& it : d.items) highest = std::max({highest, it.noteRef, it.alarmRef});
  // Stays 0 without a dayNote, even when items have notes. With a dayNote and an item whose
  // noteRef is 3 it is 3.
  int offset11 = d.dayNote.empty() ? 0 : std::max(highest, 2);
  if (d.highestOverride >= 0) offset11 = d.highestOverride;

  std::vector<uint8_t> b(4, 0);  // block length, set at the end
  // Counts the nine bytes from this field through the one at offset 11, plus the text and its NUL:
  // "Mother's Day" gives 9 + 12 + 1 = 22. An empty text writes no NUL.
  uint32_t h = d.text.empty() ? 9 : static_cast<uint32_t>(9 + d.text.size() + 1);
  PutU16(b, h);
  b.push_back(static_cast<uint8_t>(d.yearByte >= 0 ? d.yearByte : d.year - 1900));
  b.push_back(static_cast<uint8_t>(d.month));
  b.push_back(static_cast<uint8_t>(d.day));
  b.push_back(0);
  b.push_back(d.holiday ? 64 : 0);
  PutU16(b, static_cast<uint32_t>(offset11));
  if (!d.text.empty()) PutText(b, d.text);

  if (d.items.empty()) {
    // A day without items has only this length, which counts itself; no item count follows.
    PutU16(b, 2);
  } else {
    std::vector<uint8_t> items;
    for (const TimedItem& it : d.items) {
      // The flags say which optional bytes follow, so they must agree with the pushes below and
      // their order.
      uint8_t flags = 0;
      if (it.noteRef) flags |= 0x10;
      if (it.alarmRef) flags |= 0x01;
      if (it.endTime) flags |= 0x80;
      items.push_back(flags);
      if (it.noteRef) items.push_back(static_cast<uint8_t>(it.noteRef));
      if (it.alarmRef) items.push_back(static_cast<uint8_t>(it.alarmRef));
      items.push_back(static_cast<uint8_t>(it.hour));
      items.push_back(static_cast<uint8_t>(it.minute));
      if (it.endTime) {
        items.push_back(static_cast<uint8_t>(it.endHour));
        items.push_back(static_cast<uint8_t>(it.endMinute));
      }
      PutText(items, it.text);
    }
    PutU16(b, static_cast<uint32_t>(4 + items.size()));
    PutU16(b, static_cast<uint32_t>(d.items.size()));
    b.insert(b.end(), items.begin(), items.end());
  }
  // An override above the highest number adds empty sub-records (2 in use, override 5: 2 to 5 are
  // written); a lower one drops none.
  int walkTo = std::max(highest, offset11);
  // Sub-records carry no number, only their position, so a gap must be filled or the later notes
  // would move down.
  for (int n = 2; n <= walkTo; ++n) {
    auto found = notes.find(n);
    std::vector<uint8_t> r = NoteSubRecord(found == notes.end() ? "" : found->second);
    b.insert(b.end(), r.begin(), r.end());
  }
  SetU32(b, 0, static_cast<uint32_t>(b.size()));
  return b;
}

CalendarBuilder& CalendarBuilder::Add(const DayRecord& day) {
  blocks_.push_back(DayBlock(day));
  return *this;
}

CalendarBuilder& CalendarBuilder::Add(const RepeatRecord& repeat) {
  repeats_.push_back(repeat);
  return *this;
}

CalendarBuilder& CalendarBuilder::AddRepeatNote(const std::string& body) {
  repeatNotes_.push_back(body);
  return *this;
}

// The block must bring its own length; the bytes go out unchanged.
CalendarBuilder& CalendarBuilder::AddRawBlock(const std::vector<uint8_t>& block) {
  blocks_.push_back(block);
  return *this;
}

// Repeats and repeat notes already added are then left out by Build().
CalendarBuilder& CalendarBuilder::WithoutRepeatBlock() {
  repeatBlock_ = false;
  return *this;
}

std::vector<uint8_t> CalendarBuilder::Build() const {
  std::vector<uint8_t> out;
  PutU32(out, 16);  // the header block: only its length is read
  out.insert(out.end(), 12, 0);
  for (const auto& b : blocks_) out.insert(out.end(), b.begin(), b.end());
  if (!repeatBlock_) return out;

  std::vector<uint8_t> records;
  for (const RepeatRecord& r : repeats_) {
    // exceptionList forces a list with a count of 0; without it an empty list is not written at
    // all.
    bool list = r.exceptionList || !r.exceptions.empty();
    records.push_back(list ? 0x40 : 0);
    records.push_back(static_cast<uint8_t>(r.noteNumber));
    records.push_back(0);
    records.push_back(static_cast<uint8_t>(r.startHour));
    records.push_back(static_cast<uint8_t>(r.startMinute));
    // The end hour and end minute fall back to the start separately.
    records.push_back(static_cast<uint8_t>(r.endHour < 0 ? r.startHour : r.endHour));
    records.push_back(static_cast<uint8_t>(r.endMinute < 0 ? r.startMinute : r.endMinute));
    records.push_back(0);
    records.push_back(static_cast<uint8_t>(r.monthRule));
    records.push_back(static_cast<uint8_t>(r.dayRule));
    records.push_back(static_cast<uint8_t>(r.weekdayRule));
    records.push_back(static_cast<uint8_t>(r.firstYear - 1900));
    records.push_back(static_cast<uint8_t>(r.firstMonth));
    records.push_back(static_cast<uint8_t>(r.firstDay));
    records.push_back(static_cast<uint8_t>(r.lastYear - 1900));
    records.push_back(static_cast<uint8_t>(r.lastMonth));
    records.push_back(static_cast<uint8_t>(r.lastDay));
    PutText(records, r.text);
    if (list) {
      records.push_back(static_cast<uint8_t>(r.exceptions.size()));
      for (const auto& e : r.exceptions) {
        records.push_back(static_cast<uint8_t>(e.year - 1900));
        records.push_back(static_cast<uint8_t>(e.month));
        records.push_back(static_cast<uint8_t>(e.day));
        records.push_back(0);
      }
    }
  }
  std::vector<uint8_t> block(4, 0);
  PutU16(block, 0);
  // Stands at offset 6, where a day block has its year byte.
  block.push_back(254);
  block.insert(block.end(), 3, 0);
  PutU16(block, static_cast<uint32_t>(4 + records.size()));
  PutU16(block, static_cast<uint32_t>(repeats_.size()));
  block.insert(block.end(), records.begin(), records.end());
  for (const std::string& note : repeatNotes_) {
    std::vector<uint8_t> r = NoteSubRecord(note);
    block.insert(block.end(), r.begin(), r.end());
  }
  SetU32(block, 0, static_cast<uint32_t>(block.size()));
  out.insert(out.end(), block.begin(), block.end());
  return out;
}

// Binary mode keeps line ends in the notes from being translated on any platform.
void CalendarBuilder::WriteTo(const std::string& path) const {
  std::vector<uint8_t> bytes = Build();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace solmek::testing
