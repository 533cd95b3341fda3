// The appointment file reader: the block chain through the window, day headers, timed items
// and the note walk.
#include "report/calendar/sk_reader.h"

#include <algorithm>
#include <array>

#include "common/messages.h"
#include "platform/cp437.h"
#include "platform/little_endian.h"
#include "platform/text.h"
#include "report/table/asciiz.h"
#include "report/table/entry_format.h"

namespace solmek {

std::span<const uint8_t> NoteBody(const uint8_t* record, size_t length) {
  if (length < 8) return {};
  return {record + 8, length - 8};
}

std::vector<uint8_t> NoteText(std::span<const uint8_t> body) {
  // The block's 16-bit size counts its two size bytes too.
  constexpr size_t kLimit = 0xFFFF - 2;
  constexpr uint8_t kCarriageReturn = 13;
  // The lines are found in the file's bytes, as the notes box finds them in a block of
  // size n + 2: a line ends at each carriage return and the next begins two bytes after it
  // (past the line feed of a pair, or whatever byte stands there), the last runs to the end
  // of the body unless its last but one byte is a carriage return, and every line ends at
  // the body's first NUL. Decoding the whole body first would make the skipped byte the
  // first byte of a character's UTF-8 sequence, leaving the rest of it on the page.
  const size_t n = body.size();
  // Too short for a line: the box shows one empty line whatever the bytes are, and a NUL of
  // each keeps the block's size.
  if (n < 2) return std::vector<uint8_t>(n, 0);
  const size_t len = AsciizLength(body.data(), n);
  std::string text;
  size_t start = 0;  // offset of the current line's first byte
  bool first = true;
  auto nextLine = [&](size_t end) {
    if (!first) text += "\r\n";
    first = false;
    size_t from = std::min(start, len);
    size_t to = std::clamp(end, from, len);
    text += Cp437TextToUtf8(
        std::string_view(reinterpret_cast<const char*>(body.data()) + from, to - from));
  };
  for (size_t q = 0; q < n; ++q) {
    if (body[q] != kCarriageReturn) continue;
    nextLine(q);
    start = q + 2;
  }
  if (body[n - 2] != kCarriageReturn) nextLine(n);
  // The decoded lines joined by CR LF and NUL-ended: the box splits this text into the same
  // lines, as many as the file's bytes give.
  if (text.size() + 1 > kLimit) {
    size_t cut = kLimit - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  text += '\0';
  return std::vector<uint8_t>(text.begin(), text.end());
}

namespace {

// Shortest block the chain accepts: a length below it cannot carry the walk forward (0 would
// name the same block again, a negative length a block behind it).
constexpr int64_t kShortestBlock = 5;

// A day block must hold its header up to the 16-bit field at offset 11.
constexpr size_t kDayHeaderEnd = 13;

// Timed item flags.
constexpr uint8_t kItemNote = 0x10;
constexpr uint8_t kItemAlarm = 0x01;
constexpr uint8_t kItemEndTime = 0x80;

// A file longer than the window is read in pieces of this size, so that a long file costs few
// reads; blocks are decoded where they lie in it, and the repeat block is copied into the
// window at the end. (The file is not mapped: a file cut short while it is read would then
// end the run with a bus error instead of the warning.)
constexpr size_t kReadPiece = size_t{256} * 1024;

enum class BlockFound { kBlock, kNoCompleteBlock, kTooLarge };

// One walk over the file: the window, the current block and the state of the day block being
// decoded.
class CalendarWalk {
 public:
  CalendarWalk(ByteFile& file, std::span<uint8_t> window, const CalendarReadSettings& settings,
               AppointmentTable& table, const NoteKeeper& keepNotes)
      : file_(file),
        window_(window),
        capacity_(std::min(window.size(), FileWindowSize)),
        fileSize_(file.Size()),
        settings_(settings),
        table_(table),
        keepNotes_(keepNotes) {
    if (fileSize_ > capacity_ && kReadPiece > capacity_) {
      buffer_.resize(static_cast<size_t>(std::min<uint64_t>(fileSize_, kReadPiece)));
      bytes_ = buffer_;
    } else {
      bytes_ = window_.first(capacity_);
    }
  }

  CalendarReadResult Run() {
    CalendarReadResult result;
    BlockFound found = NextBlock();  // the header block: only its length counts
    while (found == BlockFound::kBlock) {
      found = NextBlock();
      if (found != BlockFound::kBlock) break;
      if (blockSize_ > 6 && block_[6] == RepeatBlockMarker) {
        result.status = CalendarStatus::kRepeatBlockReached;
        result.repeatPosition = KeepRepeatBlockInWindow() + 4;
        result.warnings = std::move(warnings_);
        return result;
      }
      DecodeDayBlock();
    }
    result.status = found == BlockFound::kTooLarge ? CalendarStatus::kBlockTooLarge
                                                   : CalendarStatus::kNoCompleteBlock;
    result.warnings = std::move(warnings_);
    return result;
  }

  bool NotesMemoryShort() const { return notesMemoryShort_; }

 private:
  // Reads up to a buffer of file bytes starting at file offset `at`.
  void Refill(uint64_t at) {
    windowStart_ = at;
    windowValid_ = at < fileSize_ ? file_.ReadAt(at, bytes_.data(), bytes_.size()) : 0;
  }

  // The window index of the current block, the repeat block, once it lies in the window
  // (copied there from the read buffer when the file was read in larger pieces).
  size_t KeepRepeatBlockInWindow() {
    if (bytes_.data() == window_.data()) return windowPos_;
    std::copy_n(block_, blockSize_, window_.data());
    return 0;
  }

  // Makes the next block available in the window. The first call takes the header block at
  // the start of the file; every later call the block right after the current one. Checks use
  // file offsets, so they hold whatever part of the file the window holds.
  BlockFound NextBlock() {
    if (first_) {
      first_ = false;
      Refill(0);
      if (fileSize_ < 4 || windowValid_ < 4) return BlockFound::kNoCompleteBlock;
      int64_t length = static_cast<int32_t>(ReadU32(bytes_.data()));
      if (length > static_cast<int64_t>(FileWindowSize)) return BlockFound::kTooLarge;
      if (length < kShortestBlock) return BlockFound::kNoCompleteBlock;
      TakeBlock(0, 0, static_cast<size_t>(length));
      return BlockFound::kBlock;
    }
    uint64_t at = blockAt_ + blockSize_;
    size_t pos = static_cast<size_t>(at - windowStart_);
    if (pos + 4 > bytes_.size()) {
      Refill(at);
      pos = 0;
    }
    if (at >= fileSize_ || fileSize_ - at <= 5) return BlockFound::kNoCompleteBlock;
    if (pos + 4 > windowValid_) return BlockFound::kNoCompleteBlock;  // the file was cut under us
    int64_t length = static_cast<int32_t>(ReadU32(bytes_.data() + pos));
    if (length < kShortestBlock) return BlockFound::kNoCompleteBlock;
    if (at + static_cast<uint64_t>(length) > fileSize_) return BlockFound::kNoCompleteBlock;
    if (length > static_cast<int64_t>(FileWindowSize) || static_cast<size_t>(length) > capacity_) {
      return BlockFound::kTooLarge;
    }
    if (pos + static_cast<size_t>(length) > bytes_.size()) {
      Refill(at);
      pos = 0;
    }
    if (pos + static_cast<size_t>(length) > windowValid_) return BlockFound::kNoCompleteBlock;
    TakeBlock(at, pos, static_cast<size_t>(length));
    return BlockFound::kBlock;
  }

  void TakeBlock(uint64_t at, size_t pos, size_t length) {
    blockAt_ = at;
    windowPos_ = pos;
    block_ = bytes_.data() + pos;
    blockSize_ = length;
  }

  // True when `count` more bytes lie in the block at the read position.
  bool Fits(size_t count) const { return read_ <= blockSize_ && blockSize_ - read_ >= count; }

  void DecodeDayBlock() {
    // Too short for a day header: nothing of it can be read, the chain goes on after it.
    if (blockSize_ < kDayHeaderEnd) return;
    day_ = DayFromDate(block_[8], block_[7], 1900 + block_[6]);
    inRange_ = day_.Valid() && settings_.beginDate <= day_ && day_ <= settings_.endDate;
    // A day outside the range adds no entry and claims no note, so its items and notes need
    // not be decoded; the block length steps over it. Only a full table counts its timed
    // items as skipped, and so needs them decoded.
    if (!inRange_ && !table_.Full()) return;
    noteSlots_.fill(0);
    claimed_ = false;
    read_ = 4;
    DecodeDayHeader();
    if (!Fits(2)) return;
    uint16_t listLength = ReadU16(block_ + read_);
    if (listLength <= 2) {
      read_ += 2;
    } else {
      if (!Fits(4)) return;
      int16_t items = static_cast<int16_t>(ReadU16(block_ + read_ + 2));
      read_ += 4;
      if (items >= 1 && !DecodeAppointmentList(items)) return;
    }
    // The walk only attaches notes: without notes wanted or an entry that claims one, the
    // block is left here.
    if (settings_.printNotes && claimed_) NoteWalk();
  }

  void DecodeDayHeader() {
    uint16_t headerLength = ReadU16(block_ + 4);
    std::string text;
    if (inRange_ && headerLength > 9) {
      size_t textEnd = std::min<size_t>(4 + static_cast<size_t>(headerLength), blockSize_);
      text = Cp437TextToUtf8(
          BlankLayoutControls(AsciizToStr(block_ + kDayHeaderEnd, textEnd - kDayHeaderEnd)));
    }
    uint16_t noteMark = ReadU16(block_ + 11);
    highest_ = noteMark;
    if (inRange_) {
      if (Appointment* e = table_.NewEntry()) {
        uint16_t flags = 0;
        if (noteMark != 0) {
          flags |= FlagNotes;
          noteSlots_[2] = table_.Count();
          claimed_ = true;
        }
        if (block_[10] == HolidayMark) flags |= FlagHoliday;
        *e = MakeDayEntry(day_, flags, text);
      } else {
        ++table_.skipped;
      }
    }
    read_ = 4 + static_cast<size_t>(headerLength);
  }

  // Decodes `count` timed items. False when an item runs past the block: the rest of the
  // block, its notes included, cannot be found and is left.
  bool DecodeAppointmentList(int count) {
    for (int i = 0; i < count; ++i) {
      if (!Fits(1)) return false;
      uint8_t flags = block_[read_++];
      uint16_t marks = 0;
      int noteRef = 0;
      if (flags & kItemNote) {
        if (!Fits(1)) return false;
        marks |= FlagNotes;
        noteRef = block_[read_++];
        highest_ = std::max(highest_, noteRef);
      }
      if (flags & kItemAlarm) {
        if (!Fits(1)) return false;
        marks |= FlagAlarm;
        highest_ = std::max<int>(highest_, block_[read_++]);
      }
      if (!Fits(2)) return false;
      int hour = block_[read_];
      int minute = block_[read_ + 1];
      read_ += 2;
      if (flags & kItemEndTime) {
        if (!Fits(2)) return false;
        marks |= FlagEndTime;
        read_ += 2;
      }
      size_t available = blockSize_ - read_;
      const uint8_t* text = block_ + read_;
      size_t length = AsciizLength(text, available);
      if (length >= available) return false;  // no NUL inside the block
      read_ += length + 1;

      if (table_.Full()) {
        ++table_.skipped;
        continue;
      }
      if (!inRange_ || length < 2) continue;
      std::string bytes = BlankLayoutControls(AsciizToStr(text, available));
      *table_.NewEntry() = MakeTimedEntry(day_, hour, minute, marks, Cp437TextToUtf8(bytes));
      if ((marks & FlagNotes) && noteRef >= 2 && noteRef <= NoteSlotLimit) {
        noteSlots_[static_cast<size_t>(noteRef)] = table_.Count();
        claimed_ = true;
      }
    }
    return true;
  }

  // Steps over note sub-records 2 up to the highest number, attaching those that belong to an
  // entry. A sub-record that runs past the block, or whose length does not even cover its
  // length field, ends the walk.
  void NoteWalk() {
    for (int n = 2; n <= highest_; ++n) {
      if (!Fits(2)) return;
      uint16_t length = ReadU16(block_ + read_);
      if (length < 2 || !Fits(length)) return;
      if (settings_.printNotes) AttachNote(n, length);
      read_ += length;
    }
  }

  void AttachNote(int n, uint16_t length) {
    if (n > NoteSlotLimit) return;
    int entry = noteSlots_[static_cast<size_t>(n)];
    // Shorter than 8 bytes: no body to copy.
    if (entry == 0 || length > DayNoteLimit || length < 8) return;
    const NotesBlock* kept =
        KeepNote(table_, NoteText(NoteBody(block_ + read_, length)), keepNotes_);
    if (kept == nullptr) {
      warnings_.emplace_back(msg::kNoMemoryNotes);
      settings_.printNotes = false;
      notesMemoryShort_ = true;
      return;
    }
    table_.At(entry).notes = kept;
  }

  ByteFile& file_;
  std::span<uint8_t> window_;
  size_t capacity_;  // the longest block
  std::vector<uint8_t> buffer_;
  std::span<uint8_t> bytes_;  // where the file is read into: the window or buffer_
  uint64_t fileSize_;
  CalendarReadSettings settings_;  // a copy: its printNotes goes off when memory runs out
  AppointmentTable& table_;
  const NoteKeeper& keepNotes_;
  std::vector<std::string> warnings_;
  bool notesMemoryShort_ = false;

  uint64_t windowStart_ = 0;  // file offset of window byte 0
  size_t windowValid_ = 0;    // bytes of the file the window holds
  bool first_ = true;

  uint64_t blockAt_ = 0;  // file offset of the current block
  size_t windowPos_ = 0;  // its window index
  const uint8_t* block_ = nullptr;
  size_t blockSize_ = 0;

  // The day block being decoded.
  size_t read_ = 0;  // read position, a block offset
  DayNumber day_{};
  bool inRange_ = false;
  int highest_ = 0;
  std::array<int, NoteSlotLimit + 1> noteSlots_{};  // table index per sub-record, 0 = none
  bool claimed_ = false;                            // some slot is not 0
};

}  // namespace

CalendarReadResult ReadCalendar(ByteFile& file, std::span<uint8_t> window,
                                const CalendarReadSettings& settings, AppointmentTable& table,
                                const NoteKeeper& keepNotes) {
  CalendarWalk walk(file, window, settings, table, keepNotes);
  CalendarReadResult result = walk.Run();
  result.notesMemoryShort = walk.NotesMemoryShort();
  return result;
}

}  // namespace solmek
