/*
 * Builds appointment files in memory, runs ReadCalendar over them and checks the status, the
 * warnings, the skipped count and the table entries with their notes. A ReadRun holds the
 * settings, table and window of one run, because entries point at notes and the result gives an
 * index into the window. Early tests use well-formed days from CalendarBuilder; the damaged-input
 * tests join raw blocks by hand or patch single bytes at known offsets. Table indices count from 1
 * in the order of decoding: a day entry first, then its timed items, then the next day block.
 */
#include "report/calendar/sk_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/little_endian.h"
#include "tests/support/calendar_builder.h"

namespace solmek {
namespace {

using testing::CalendarBuilder;
using testing::DayRecord;
using testing::TimedItem;

// One reader run over a built file, with everything it touches kept alive together.
struct ReadRun {
  // ReadCalendar works on a copy of these, so printNotes here stays as it was set even after a run
  // in which memory for notes ran out.
  CalendarReadSettings settings;
  AppointmentTable table;
  // The reader takes the smaller of this size and FileWindowSize as its longest block, so a test
  // can lower the limit by shrinking the vector before Read.
  std::vector<uint8_t> window = std::vector<uint8_t>(FileWindowSize, 0);
  CalendarReadResult result;

  ReadRun(DayNumber begin, DayNumber end, bool notes = true) {
    settings.beginDate = begin;
    settings.endDate = end;
    settings.printNotes = notes;
  }
  // The file object may go at the end of the call, since the result holds just a status, an index,
  // a flag and strings. The table is not cleared first: a second Read on the same run would add
  // its entries behind the earlier ones.
  ReadRun& Read(const std::vector<uint8_t>& bytes, const NoteKeeper& keep = {}) {
    MemoryByteFile file(bytes);
    result = ReadCalendar(file, window, settings, table, keep);
    return *this;
  }
  // Drops the two size bytes at the front of the note block but keeps the closing NUL. Expected
  // strings are therefore built with an explicit length, as in std::string("loaded\0", 7), or the
  // NUL would be lost from the comparison.
  std::string NoteBody(int index) const {
    const NotesBlock* n = table.At(index).notes;
    if (n == nullptr) return "(none)";
    return std::string(n->bytes.begin() + 2, n->bytes.end());
  }
};

// The one-day range of most tests. A DayRecord with no date given falls on this day, so tests name
// a date just where they want another one.
const DayNumber kMay14 = DayFromDate(14, 5, 1995);

std::unique_ptr<ReadRun> ReadDays(const std::vector<DayRecord>& days, bool notes = true) {
  CalendarBuilder b;
  for (const DayRecord& d : days) b.Add(d);
  // Held by pointer, so the table and the note pointers in its entries stay in place when the run
  // is handed to the test.
  auto run = std::make_unique<ReadRun>(kMay14, kMay14, notes);
  run->Read(b.Build());
  return run;
}

TEST(ReadCalendar, EmptyDayInRangeGivesADayEntryOf61Blanks) {
  auto r = ReadDays({DayRecord{}});
  // The test adds no repeat record, yet the walk ends at a repeat block: Build closes the file
  // with one even when it is empty.
  EXPECT_EQ(r->result.status, CalendarStatus::kRepeatBlockReached);
  ASSERT_EQ(r->table.Count(), 1);
  const Appointment& e = r->table.At(1);
  EXPECT_EQ(e.kind, KindDay);
  EXPECT_EQ(e.text, std::string(61, ' '));
  EXPECT_EQ(e.stamp, MakeStamp(kMay14, 0, 0, 0));
  EXPECT_EQ(e.notes, nullptr);
  EXPECT_TRUE(r->result.warnings.empty());
}

TEST(ReadCalendar, DayTextIsPaddedTo61AndCutTo65) {
  auto r = ReadDays({DayRecord{.text = "Mother's Day"}, DayRecord{.text = std::string(70, 'y')}});
  // Both records have the same date and both get an entry, because the reader does not merge days.
  // The first text is 12 characters and 49 blanks, making 61; the second loses 5 of its 70.
  ASSERT_EQ(r->table.Count(), 2);
  EXPECT_EQ(r->table.At(1).text, "Mother's Day" + std::string(49, ' '));
  EXPECT_EQ(r->table.At(2).text, std::string(65, 'y'));
}

TEST(ReadCalendar, DayBeforeTheRangeAddsNothingAndItsNotesAreSteppedOver) {
  DayRecord before{.day = 13,
                   .text = "Before",
                   .dayNote = "not loaded",
                   .items = {{.hour = 9, .text = "Early", .noteRef = 3}},
                   .notes = {{3, "neither"}}};
  DayRecord in{.text = "In", .dayNote = "loaded"};
  // Counts the notes handed over for keeping. It shows that the notes of 13 May were not even
  // decoded, which the table alone could not tell from notes that were kept but left unattached.
  int kept = 0;
  CalendarBuilder b;
  b.Add(before).Add(in);
  ReadRun run(kMay14, kMay14);
  run.Read(b.Build(), [&](std::vector<uint8_t> bytes) {
    ++kept;
    return run.table.KeepNotes(std::move(bytes));
  });
  ASSERT_EQ(run.table.Count(), 1);
  EXPECT_EQ(run.NoteBody(1), std::string("loaded\0", 7));
  EXPECT_EQ(kept, 1);
}

TEST(ReadCalendar, TimedItems) {
  DayRecord d{
      .text = "Day",
      .items = {{.hour = 0, .minute = 0, .text = "Midnight"},
                {.hour = 13, .minute = 30, .text = "Alarm", .alarmRef = 2},
                {.hour = 14, .minute = 5, .text = "Until four", .endTime = true, .endHour = 16},
                {.hour = 15, .text = ""},
                {.hour = 16, .text = "x"},
                {.hour = 17, .text = "ok"}}};
  auto r = ReadDays({d});
  // The day entry and four items. The empty text and "x" are under two characters and take no
  // entry, so "ok" follows at index 5.
  ASSERT_EQ(r->table.Count(), 5);
  EXPECT_EQ(r->table.At(2).kind, KindTimed);
  // A midnight item has the same day, hour and minute as its day entry. The last stamp argument,
  // 56 against the day entry's 0, is what puts it behind.
  EXPECT_EQ(r->table.At(2).stamp, MakeStamp(kMay14, 0, 0, 56));
  EXPECT_LT(r->table.At(1).stamp, r->table.At(2).stamp);  // the day entry sorts first
  // Timed texts are padded to 65 characters, not to the 61 of a day entry: 8 for the word and 57
  // blanks.
  EXPECT_EQ(r->table.At(2).text, "Midnight" + std::string(57, ' '));
  EXPECT_EQ(r->table.At(3).kind, KindTimed | FlagAlarm);
  EXPECT_EQ(r->table.At(4).kind, KindTimed | FlagEndTime);
  // The stamp takes the start time. The two end time bytes are stepped over and leave just
  // FlagEndTime; if they were not, the text would begin with them.
  EXPECT_EQ(r->table.At(4).stamp, MakeStamp(kMay14, 14, 5, 56));
  EXPECT_EQ(r->table.At(5).text.substr(0, 3), "ok ");
}

// A CR, LF, FF or escape inside a text would break the report line or the page; they are read
// as blanks. Other bytes stay as they are.
TEST(ReadCalendar, LayoutControlsInTextsBecomeBlanks) {
  DayRecord d{.text = "Day\rtext\f", .items = {{.hour = 9, .text = "Call\nback\x1b[0m \x01"}}};
  auto r = ReadDays({d});
  ASSERT_EQ(r->table.Count(), 2);
  EXPECT_EQ(r->table.At(1).text, "Day text " + std::string(52, ' '));
  // Each control is replaced by one blank, so lengths do not change: 15 characters here and 50
  // blanks of padding. Only the escape byte goes; the "[0m" behind it is ordinary text, and byte 1
  // is no layout control.
  EXPECT_EQ(r->table.At(2).text, "Call back [0m \x01" + std::string(65 - 15, ' '));
}

TEST(ReadCalendar, YearBytes) {
  struct Case {
    // The year is 1900 plus this byte, so 178 gives 2078, the last year with valid day numbers,
    // and 179 already falls outside. 254 cannot be tried here, since at this offset it marks the
    // repeat block.
    int yearByte;
    int year;  // 0: the invalid day number, in no range
  } cases[] = {{93, 1993}, {100, 2000}, {178, 2078}, {179, 0}, {253, 0}, {0, 1900}};
  for (const Case& c : cases) {
    DayRecord d{.month = 6, .day = 1, .yearByte = c.yearByte};
    // The widest range there is, so a day without an entry can only have failed the validity
    // check, not the comparison with the range.
    ReadRun run(DayNumber{0}, DayNumber{DayNumber::kLastValid});
    run.Read(CalendarBuilder().Add(d).Build());
    if (c.year == 0) {
      EXPECT_EQ(run.table.Count(), 0) << c.yearByte;
    } else {
      ASSERT_EQ(run.table.Count(), 1) << c.yearByte;
      EXPECT_EQ(StampDay(run.table.At(1).stamp), DayFromDate(1, 6, c.year));
    }
  }
}

TEST(ReadCalendar, InvalidDatesAreInNoRange) {
  // The pairs are month, then day: 31 April, month 0, month 13, 29 February in a year that is no
  // leap year, and day 0.
  for (auto [month, day] : {std::pair{4, 31}, {0, 1}, {13, 1}, {2, 29}, {1, 0}}) {
    DayRecord d{.year = 1995, .month = month, .day = day};
    ReadRun run(DayNumber{0}, DayNumber{DayNumber::kLastValid});
    run.Read(CalendarBuilder().Add(d).Build());
    EXPECT_EQ(run.table.Count(), 0) << month << "/" << day;
  }
}

TEST(ReadCalendar, HolidayWithDayNote) {
  auto r =
      ReadDays({DayRecord{.text = "Holiday", .holiday = true, .dayNote = "Closed\r\nAll day"}});
  ASSERT_EQ(r->table.Count(), 1);
  EXPECT_EQ(r->table.At(1).kind, KindDay | FlagHoliday | FlagNotes);
  EXPECT_EQ(r->NoteBody(1), std::string("Closed\r\nAll day\0", 16));
  // The size counts its own two bytes: 15 characters with the CR LF, the NUL, and 2 make 18.
  EXPECT_EQ(r->table.At(1).notes->Size(), 2 + 16);
  EXPECT_FALSE(r->result.notesMemoryShort);
}

TEST(ReadCalendar, ReferencesExtendTheNoteWalk) {
  // Offset 11 holds 0; the item's note 3 and alarm 5 make the walk cover 2..5.
  DayRecord d{.items = {{.hour = 9, .text = "Dentist", .noteRef = 3, .alarmRef = 5}},
              .notes = {{2, "two"}, {3, "three"}, {4, "four"}, {5, "five"}}};
  DayRecord next{.day = 14, .text = "Next", .dayNote = "after the walk"};
  auto r = ReadDays({d, next});
  ASSERT_EQ(r->table.Count(), 3);
  EXPECT_EQ(r->table.At(1).kind, KindDay);
  // Slot 2 is filled for the day entry only when offset 11 is not 0. Note 2 is therefore stepped
  // over here without an owner.
  EXPECT_EQ(r->table.At(1).notes, nullptr);
  EXPECT_EQ(r->table.At(2).kind, KindTimed | FlagNotes | FlagAlarm);
  // The item is the second entry, so slot 3 holds 2 when the walk gets to sub-record 3. Numbers 4
  // and 5 find their slots empty; the alarm reference extends the walk but claims nothing.
  EXPECT_EQ(r->NoteBody(2), std::string("three\0", 6));
  EXPECT_EQ(r->NoteBody(3), std::string("after the walk\0", 15));
}

TEST(ReadCalendar, ShortTextItemsLeaveTheirNoteUnclaimed) {
  // The one-character item takes no table index; the next item gets the index it would have
  // had, but not its note.
  DayRecord d{.items = {{.hour = 9, .text = "x", .noteRef = 3},
                        {.hour = 10, .text = "Lunch", .noteRef = 4},
                        {.hour = 11, .text = "Tea"}},
              .notes = {{3, "orphan"}, {4, "lunch note"}}};
  auto r = ReadDays({d});
  ASSERT_EQ(r->table.Count(), 3);
  // Slot 3 is still 0 when the walk reaches "orphan", because the item with "x" is left before it
  // can claim. "Lunch" is entry 2 and claims slot 4.
  EXPECT_EQ(r->NoteBody(2), std::string("lunch note\0", 11));
  EXPECT_EQ(r->NoteBody(3), "(none)");
}

TEST(ReadCalendar, LaterClaimOnANoteWinsAndHighNumbersHaveNoSlot) {
  DayRecord d{.items = {{.hour = 9, .text = "First", .noteRef = 3},
                        {.hour = 10, .text = "Second", .noteRef = 3},
                        {.hour = 11, .text = "High", .noteRef = 51}},
              .notes = {{3, "shared"}, {51, "fifty-one"}}};
  DayRecord next{.day = 14, .text = "Next", .dayNote = "still found"};
  auto r = ReadDays({d, next});
  ASSERT_EQ(r->table.Count(), 5);
  // Slot 3 is first set to 2 for "First" and then overwritten with 3 for "Second"; a note has one
  // owner and is not shared.
  EXPECT_EQ(r->NoteBody(2), "(none)");
  EXPECT_EQ(r->NoteBody(3), std::string("shared\0", 7));
  EXPECT_EQ(r->NoteBody(4), "(none)");
  // The mark comes from the item's flags while it is decoded, before its number is compared with
  // NoteSlotLimit. An entry can thus carry FlagNotes and have no note, and code that uses the
  // entry must test the pointer.
  EXPECT_EQ(r->table.At(4).kind, KindTimed | FlagNotes);
  EXPECT_EQ(r->NoteBody(5), std::string("still found\0", 12));
}

TEST(ReadCalendar, NotesOffKeepsTheMarkWithoutTheNote) {
  auto r = ReadDays(
      {DayRecord{.dayNote = "n", .items = {{.text = "Call", .noteRef = 3}}, .notes = {{3, "m"}}}},
      /*notes=*/false);
  ASSERT_EQ(r->table.Count(), 2);
  // The marks are set while the items are decoded; only the walk over the sub-records is left out
  // when notes are off.
  EXPECT_EQ(r->table.At(1).kind, KindDay | FlagNotes);
  EXPECT_EQ(r->table.At(1).notes, nullptr);
  EXPECT_EQ(r->table.At(2).kind, KindTimed | FlagNotes);
  EXPECT_EQ(r->table.At(2).notes, nullptr);
}

TEST(ReadCalendar, NoteOf4096BytesIsAttachedAndOf4097SteppedOver) {
  // A sub-record is 8 header bytes, the body and its NUL.
  for (size_t length : {4096u, 4097u, 8u, 9u}) {
    // The sub-record is 9 bytes longer than its body, so 4096 needs 4087 characters. For 8 the
    // subtraction would wrap below zero; the added 1 gives an empty body, whose NUL is removed
    // below.
    std::string body(length - 9 + (length == 8 ? 1 : 0), 'n');
    DayRecord d{.items = {{.text = "Item", .noteRef = 2}}};
    std::vector<uint8_t> block = CalendarBuilder::DayBlock(d);
    // Replace the empty sub-record 2 the builder wrote with one of the wanted length.
    std::vector<uint8_t> note = CalendarBuilder::NoteSubRecord(body);
    if (length == 8) {  // no body at all
      note.pop_back();
      note[0] = 8;
    }
    ASSERT_EQ(note.size(), length);
    // The empty sub-record is the last thing in the block and takes 9 bytes, its 8 header bytes
    // and a NUL.
    block.resize(block.size() - 9);
    block.insert(block.end(), note.begin(), note.end());
    // The block length must follow the exchange, or the chain would look for the next day in the
    // wrong place.
    uint32_t size = static_cast<uint32_t>(block.size());
    for (int i = 0; i < 4; ++i)
      block[static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
    CalendarBuilder b;
    b.AddRawBlock(block).Add(DayRecord{.day = 14, .text = "Next", .dayNote = "next note"});
    ReadRun run(kMay14, kMay14);
    run.Read(b.Build());
    ASSERT_EQ(run.table.Count(), 3) << length;
    if (length <= 4096) {
      ASSERT_NE(run.table.At(2).notes, nullptr) << length;
      // The 8 header bytes go and the 2 size bytes come, so 4096 gives 4090. A sub-record of 8
      // still gives a note block, of size 2 with no text, and not a null pointer.
      EXPECT_EQ(run.table.At(2).notes->Size(), length - 6);
      EXPECT_EQ(run.table.At(2).notes->bytes.size(), length - 6);
    } else {
      EXPECT_EQ(run.table.At(2).notes, nullptr);
    }
    EXPECT_EQ(run.NoteBody(3), std::string("next note\0", 10)) << length;
  }
}

// A note's lines are found in its bytes, then decoded: the byte after each carriage return
// is skipped whole, and the box finds the same lines in the text kept.
TEST(ReadCalendar, NoteTextSplitsTheBytesBeforeDecoding) {
  struct Case {
    const char* name;
    std::vector<uint8_t> body;
    std::string text;
  } cases[] = {
      {"bare CR, then an upper-half byte", {'a', 13, 0x94, 'b', 0}, std::string("a\r\nb\0", 5)},
      {"no NUL", {'a', 13, 0x94, 'b'}, std::string("a\r\nb\0", 5)},
      {"CR the last byte: an empty last line", {'a', 13}, std::string("a\r\n\0", 4)},
      {"two CRs, the byte after the second skipped too",
       {0x94, 13, 13, 0x94, 'x', 0},
       std::string("\xC3\xB6\r\n\r\nx\0", 8)},
      {"text after the NUL is no line's",
       {'a', 0, 0x94, 13, 'b', 'c', 0},
       std::string("a\r\n\0", 4)},
      {"one byte: the block keeps its size", {0x94}, std::string(1, '\0')},
      {"no byte", {}, ""},
  };
  // With two CRs at offsets 1 and 2, the first line is byte 0 and the next would start at 3. The
  // second CR lies before that start, so its line is empty and the start moves on to 4, the 'x'. A
  // CR behind the NUL still counts as a line end, but its line is cut at the NUL: hence "a" and an
  // empty line.
  for (const Case& c : cases) {
    std::vector<uint8_t> text = NoteText(c.body);
    EXPECT_EQ(std::string(text.begin(), text.end()), c.text) << c.name;
  }
}

// A day block of exactly `size` bytes (its note fills it up), in range on 14 May 1995.
std::vector<uint8_t> DayBlockOfSize(size_t size) {
  DayRecord d{.text = "Big", .dayNote = "x"};
  // The base already holds one note character, which is why 1 is added back below. Sizes under
  // base - 1 would wrap the unsigned subtraction.
  size_t base = CalendarBuilder::DayBlock(d).size();
  d.dayNote = std::string(1 + size - base, 'x');
  std::vector<uint8_t> block = CalendarBuilder::DayBlock(d);
  EXPECT_EQ(block.size(), size);
  return block;
}

TEST(ReadCalendar, BlockOfTheWindowSizeIsReadOneMoreIsTooLarge) {
  for (size_t leading : {0u, 100u, 30000u}) {
    // Blocks before the big one put it at different places of the first window.
    CalendarBuilder b;
    if (leading > 0) b.AddRawBlock(DayBlockOfSize(leading + 20));
    b.AddRawBlock(DayBlockOfSize(65518)).Add(DayRecord{.text = "After"});
    ReadRun run(kMay14, kMay14);
    run.Read(b.Build());
    EXPECT_EQ(run.result.status, CalendarStatus::kRepeatBlockReached) << leading;
    EXPECT_EQ(run.table.Count(), leading > 0 ? 3 : 2);
    EXPECT_EQ(run.table.At(run.table.Count()).text.substr(0, 5), "After");
    ASSERT_GE(run.table.Count(), 2);
    // The big block is decoded although its note is far beyond DayNoteLimit: the note is stepped
    // over and the entry stays.
    EXPECT_EQ(run.table.At(run.table.Count() - 1).text.substr(0, 4), "Big ");

    CalendarBuilder big;
    if (leading > 0) big.AddRawBlock(DayBlockOfSize(leading + 20));
    // "After" and the repeat block must follow. NextBlock compares with the end of the file before
    // it compares with the window, so a block that ran past the end would give kNoCompleteBlock
    // instead.
    big.AddRawBlock(DayBlockOfSize(65519)).Add(DayRecord{.text = "After"});
    ReadRun tooLarge(kMay14, kMay14);
    tooLarge.Read(big.Build());
    EXPECT_EQ(tooLarge.result.status, CalendarStatus::kBlockTooLarge) << leading;
  }
}

TEST(ReadCalendar, LongFileIsReadThroughTheWindow) {
  // About 300 KB of days: blocks cross the window's end many times.
  CalendarBuilder b;
  DayNumber first = DayFromDate(1, 1, 1990);
  int days = 3000;
  for (int i = 0; i < days; ++i) {
    CivilDate c = DateOf(AddDays(first, i));
    b.Add(DayRecord{.year = c.year,
                    .month = c.month,
                    .day = c.day,
                    .text = "Day " + std::to_string(i),
                    .dayNote = std::string(static_cast<size_t>(i % 97), 'n'),
                    .items = {{.hour = 8, .text = "Item " + std::to_string(i)}}});
  }
  std::vector<uint8_t> bytes = b.Build();
  ASSERT_GT(bytes.size(), 4 * FileWindowSize);
  // Day 1000 to 1299 and their items: exactly 600 entries, with the right texts.
  ReadRun run(AddDays(first, 1000), AddDays(first, 1299));
  run.Read(bytes);
  EXPECT_EQ(run.result.status, CalendarStatus::kRepeatBlockReached);
  ASSERT_EQ(run.table.Count(), 600);
  for (int i = 0; i < 300; ++i) {
    // Each day gives two entries, the day at odd and its item at even indices: for i = 299 they
    // are 599 and 600.
    const Appointment& day = run.table.At(1 + 2 * i);
    EXPECT_EQ(StampDay(day.stamp), AddDays(first, 1000 + i));
    // The blank after the number is compared too, so that a longer number with the same first
    // digits would not pass.
    EXPECT_EQ(day.text.substr(0, 9), "Day " + std::to_string(1000 + i) + " ");
    EXPECT_EQ(run.table.At(2 + 2 * i).text.substr(0, 10), "Item " + std::to_string(1000 + i) + " ");
  }
  // The repeat block lies whole in the window where the result says.
  size_t at = run.result.repeatPosition;
  // The position names block offset 4 and the marker is at offset 6.
  EXPECT_EQ(run.window[at + 2], RepeatBlockMarker);
}

TEST(ReadCalendar, FullTableCountsEveryLaterItemAndEveryLaterDayInRange) {
  DayRecord fill{.text = "Fill"};
  // One place is left for the day entry itself, so this day fills the table exactly and skips
  // nothing.
  for (int i = 0; i < AppointmentLimit - 1; ++i) fill.items.push_back({.hour = 9, .text = "Item"});
  CalendarBuilder b;
  b.Add(fill)
      .Add(DayRecord{
          .day = 14, .text = "In range", .items = {{.text = "a1"}, {.text = "a2"}, {.text = "x"}}})
      .Add(DayRecord{.day = 20, .text = "Outside", .items = {{.text = "b1"}, {.text = "b2"}}})
      .Add(DayRecord{.day = 21, .text = "Outside, empty"})
      .Add(DayRecord{.day = 14, .text = "In range, empty"});
  ReadRun run(kMay14, kMay14);
  run.Read(b.Build());
  EXPECT_EQ(run.table.Count(), AppointmentLimit);
  // 1 + 3 (the one-character item too), then 2, then 0, then 1.
  EXPECT_EQ(run.table.skipped, 7);
}

TEST(ReadCalendar, MemoryForNotesRunsOut) {
  DayRecord d{.dayNote = "one",
              .items = {{.text = "Two", .noteRef = 3}, {.text = "Three", .noteRef = 4}},
              .notes = {{3, "two"}, {4, "three"}}};
  CalendarBuilder b;
  b.Add(d).Add(DayRecord{.day = 14, .dayNote = "later"});
  ReadRun run(kMay14, kMay14);
  int calls = 0;
  run.Read(b.Build(), [&](std::vector<uint8_t> bytes) -> const NotesBlock* {
    // A null pointer is how a keeper says that there is no memory. The first note, the day's own,
    // is still kept; the second call fails.
    if (++calls > 1) return nullptr;
    return run.table.KeepNotes(std::move(bytes));
  });
  EXPECT_EQ(run.result.status, CalendarStatus::kRepeatBlockReached);
  ASSERT_EQ(run.result.warnings,
            std::vector<std::string>{"  *** Warning: Insufficient Memory to Process Notes"});
  EXPECT_TRUE(run.result.notesMemoryShort);
  // After the failure printNotes is off in the walk, so "three" and "later" are not offered to the
  // keeper, and the warning comes once.
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(run.table.Count(), 4);
  EXPECT_EQ(run.NoteBody(1), std::string("one\0", 4));  // kept
  EXPECT_EQ(run.NoteBody(2), "(none)");
  EXPECT_EQ(run.NoteBody(3), "(none)");
  EXPECT_EQ(run.NoteBody(4), "(none)");
  // Days after the failure are still decoded and still marked as having a note.
  EXPECT_EQ(run.table.At(4).kind, KindDay | FlagNotes);
}

// ---- Damaged input ----

std::vector<uint8_t> Header() {
  std::vector<uint8_t> h;
  // 16 is the whole header, the 4 length bytes included. The reader uses nothing else of it, so
  // the rest can be zeros.
  testing::PutU32(h, 16);
  h.insert(h.end(), 12, 0);
  return h;
}

std::vector<uint8_t> Concat(std::vector<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<uint8_t> RepeatBlock() {
  std::vector<uint8_t> all = CalendarBuilder().Build();
  // Drops the 16-byte header of a file without days and leaves its closing repeat block. The 16
  // must agree with the header that CalendarBuilder writes.
  return std::vector<uint8_t>(all.begin() + 16, all.end());
}

// A raw block: the length (given, or the real one) and the body.
std::vector<uint8_t> Raw(std::vector<uint8_t> body, std::optional<int32_t> length = {}) {
  std::vector<uint8_t> b;
  // Without a given length the 4 length bytes are added to the body, so Raw({1}) is a block of 5,
  // the shortest the chain accepts. A given length goes in unchecked, negative ones too.
  testing::PutU32(b, static_cast<uint32_t>(length.value_or(static_cast<int32_t>(body.size() + 4))));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

TEST(ReadCalendar, BadBlockChains) {
  using S = CalendarStatus;
  // In the range, so the entry count of a case tells how many good blocks were decoded before the
  // chain ended.
  std::vector<uint8_t> good = CalendarBuilder::DayBlock(DayRecord{.text = "Good"});
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    S status;
    int entries;
  } cases[] = {
      {"empty file", {}, S::kNoCompleteBlock, 0},
      {"three bytes", {16, 0, 0}, S::kNoCompleteBlock, 0},
      {"header only", Header(), S::kNoCompleteBlock, 0},
      {"header length 0", Concat({{0, 0, 0, 0}, good, RepeatBlock()}), S::kNoCompleteBlock, 0},
      {"header length -1", Concat({{0xFF, 0xFF, 0xFF, 0xFF}, good}), S::kNoCompleteBlock, 0},
      {"header too large", Concat({{0xEF, 0xFF, 0, 0}, good}), S::kBlockTooLarge, 0},
      {"header past the end", Concat({{0, 0xF0, 0, 0}, good}), S::kNoCompleteBlock, 0},
      {"day length 0", Concat({Header(), {0, 0, 0, 0, 1, 2, 3, 4}, RepeatBlock()}),
       S::kNoCompleteBlock, 0},
      {"day length 4", Concat({Header(), {4, 0, 0, 0, 1, 2, 3, 4}, RepeatBlock()}),
       S::kNoCompleteBlock, 0},
      {"day length negative", Concat({Header(), good, Raw({1, 2, 3, 4}, -8), RepeatBlock()}),
       S::kNoCompleteBlock, 1},
      {"day length past the end", Concat({Header(), good, Raw({1, 2, 3, 4, 5, 6}, 100)}),
       S::kNoCompleteBlock, 1},
      {"five bytes left", Concat({Header(), good, {9, 0, 0, 0, 0}}), S::kNoCompleteBlock, 1},
      {"too short for a day header",
       Concat({Header(), Raw({1}), Raw({9, 0, 95}), Raw(std::vector<uint8_t>(8, 0)), good,
               RepeatBlock()}),
       S::kRepeatBlockReached, 1},
      {"no repeat block", Concat({Header(), good, good}), S::kNoCompleteBlock, 2},
      {"repeat block cut",
       [&] {
         // One byte less is enough: the block's length then passes the end of the file, and the
         // repeat block is not reported even though its marker is there.
         auto b = Concat({Header(), good, RepeatBlock()});
         b.pop_back();
         return b;
       }(),
       S::kNoCompleteBlock, 1},
      {"too large after a day", Concat({Header(), good, Raw(std::vector<uint8_t>(65515, 0))}),
       S::kBlockTooLarge, 1},
  };
  // 0xFFEF is 65519, one over the window, and a header is refused for that without a look at the
  // file's size. 0xF000 is 61440, which fits the window: that header is accepted, and the walk
  // ends because the next block would start past the end. The three short blocks, of 5, 7 and 12
  // bytes, do not reach the 13 of a day header and are stepped over by their lengths.
  for (const Case& c : cases) {
    ReadRun run(kMay14, kMay14);
    run.Read(c.bytes);
    EXPECT_EQ(run.result.status, c.status) << c.name;
    EXPECT_EQ(run.table.Count(), c.entries) << c.name;
  }
}

// Day block bytes with fields changed in place: (offset, value) pairs.
std::vector<uint8_t> Patched(std::vector<uint8_t> block,
                             std::vector<std::pair<size_t, uint8_t>> changes) {
  // Uses at(), so an offset outside the block throws and fails the test instead of writing
  // elsewhere. The block is a copy; the caller's stays intact for the next case.
  for (auto [at, v] : changes) block.at(at) = v;
  return block;
}

TEST(ReadCalendar, BadDayBlocksStayInsideTheirBlock) {
  DayRecord base{.text = "Day",
                 .dayNote = "dn",
                 .items = {{.hour = 9, .text = "Nine", .noteRef = 3}, {.hour = 10, .text = "Ten"}},
                 .notes = {{3, "three"}}};
  std::vector<uint8_t> block = CalendarBuilder::DayBlock(base);
  // Layout of this block: header H = 13 at offset 4, the text "Day" at 13, the list at 17
  // (length, count 2 at 19, item "Nine" with note 3 at 21, item "Ten" at 30), notes 2 and 3
  // from 37.
  ASSERT_EQ(block[4], 13);
  // Several cases patch bytes relative to these two offsets, so the assertions below check the
  // layout first. A change in the builder then stops the test here and not in a misleading case.
  size_t list = 17, notes = 37;
  ASSERT_EQ(block[list + 2], 2);
  ASSERT_EQ(block[21], 0x10);
  ASSERT_EQ(block[33], 'T');
  ASSERT_EQ(block[notes], 11);
  // Sub-record 2 is 8 + 2 + 1 = 11 bytes and sub-record 3 is 8 + 5 + 1 = 14, which makes the block
  // 62 long.
  ASSERT_EQ(block.size(), notes + 11 + 14);
  // The block ends inside the text of "Ten": no NUL after it in the block.
  std::vector<uint8_t> cutText(block.begin(), block.begin() + 35);
  cutText[0] = 35;
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    // -1 leaves the count unchecked. Likewise dayNote false does not claim that the note is
    // absent, only that it is not compared.
    int entries;
    bool dayNote;
  } cases[] = {
      {"intact", block, 3, true},
      {"count 3 runs into the notes", Patched(block, {{list + 2, 3}}), 3, false},
      {"count 200", Patched(block, {{list + 2, 200}}), -1, false},
      {"count -1", Patched(block, {{list + 2, 0xFF}, {list + 3, 0xFF}}), 1, false},
      {"count 1", Patched(block, {{list + 2, 1}}), 2, false},
      {"header length past the block", Patched(block, {{4, 0xF0}, {5, 0xFF}}), 1, false},
      {"header length 0", Patched(block, {{4, 0}}), -1, false},
      {"note length 0", Patched(block, {{notes, 0}, {notes + 1, 0}}), 3, false},
      {"note length 1", Patched(block, {{notes, 1}, {notes + 1, 0}}), 3, false},
      {"note length 3", Patched(block, {{notes, 3}, {notes + 1, 0}}), 3, false},
      {"note length 7", Patched(block, {{notes, 7}, {notes + 1, 0}}), 3, false},
      {"note past the block", Patched(block, {{notes, 0xFF}, {notes + 1, 0x0F}}), 3, false},
      {"highest 65535", Patched(block, {{11, 0xFF}, {12, 0xFF}}), 3, true},
      {"text without NUL", cutText, 2, false},
      {"item cut after its flags",
       [&] {
         // The block ends right after the flags byte of "Ten" at offset 30. "Nine" is already in
         // the table, and the rest of the block is given up, notes included, since their start can
         // no longer be found.
         auto b = std::vector<uint8_t>(block.begin(), block.begin() + 31);
         b[0] = 31;
         return b;
       }(),
       2, false},
  };
  for (const Case& c : cases) {
    ReadRun run(kMay14, kMay14);
    run.Read(
        Concat({Header(), c.block, CalendarBuilder::DayBlock(DayRecord{.day = 14, .text = "Next"}),
                RepeatBlock()}));
    EXPECT_EQ(run.result.status, CalendarStatus::kRepeatBlockReached) << c.name;
    if (c.entries >= 0) {
      // One more for "Next". With the highest number at 65535 the walk attaches notes 2 and 3 and
      // then stops at the end of the block, not after 65534 rounds.
      EXPECT_EQ(run.table.Count(), c.entries + 1) << c.name;
    }
    // However a block is damaged inside, the chain goes on from its length field, so the following
    // day must be the last entry.
    EXPECT_EQ(run.table.At(run.table.Count()).text.substr(0, 4), "Next") << c.name;
    if (c.dayNote) {
      EXPECT_EQ(run.NoteBody(1), std::string("dn\0", 3)) << c.name;
    }
    for (int i = 1; i <= run.table.Count(); ++i) {
      EXPECT_LE(run.table.At(i).text.size(), 65u);
      if (const NotesBlock* n = run.table.At(i).notes) {
        EXPECT_EQ(n->Size(), n->bytes.size());
      }
    }
  }
}

TEST(ReadCalendar, DamagedDaysOutsideTheRangeAreSteppedOverByTheirLength) {
  // Days outside the range are not decoded: damage in their items or notes changes nothing,
  // unless the table is full; then each of their timed items decoded before the damage
  // counts as skipped, as it always did.
  std::vector<uint8_t> block = CalendarBuilder::DayBlock(
      DayRecord{.day = 13,
                .text = "Day",
                .dayNote = "dn",
                .items = {{.hour = 9, .text = "Nine", .noteRef = 3}, {.hour = 10, .text = "Ten"}},
                .notes = {{3, "three"}}});
  // As in BadDayBlocksStayInsideTheirBlock: the list at 17, items at 21 and 30, notes at 37.
  ASSERT_EQ(block[8], 13);
  ASSERT_EQ(block[33], 'T');
  ASSERT_EQ(block[37], 11);
  auto cut = [&](size_t size) {
    std::vector<uint8_t> b(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(size));
    // One byte is enough for the new length: the block is 62 long, so its upper length bytes are
    // already 0.
    b[0] = static_cast<uint8_t>(size);
    return b;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    // An item counts once its NUL is found. Cut at 35, "Nine" counts and "Ten" does not, giving 1.
    // A count of -1 or a header length past the block leaves the list undecoded, giving 0; damage
    // in the notes comes after both items, giving 2.
    int skippedWhenFull;  // its timed items that a full table counts
  } cases[] = {
      {"intact", block, 2},
      {"text without NUL", cut(35), 1},
      {"item cut after its flags", cut(31), 1},
      {"count -1", Patched(block, {{19, 0xFF}, {20, 0xFF}}), 0},
      {"header length past the block", Patched(block, {{4, 0xF0}, {5, 0xFF}}), 0},
      {"note past the block", Patched(block, {{37, 0xFF}, {38, 0x0F}}), 2},
      {"highest 65535", Patched(block, {{11, 0xFF}, {12, 0xFF}}), 2},
  };
  std::vector<uint8_t> next = CalendarBuilder::DayBlock(DayRecord{
      .day = 14, .text = "Next", .dayNote = "next note", .items = {{.hour = 8, .text = "Eight"}}});
  for (const Case& c : cases) {
    ReadRun run(kMay14, kMay14);
    run.Read(Concat({Header(), c.block, next, RepeatBlock()}));
    EXPECT_EQ(run.result.status, CalendarStatus::kRepeatBlockReached) << c.name;
    // "Next" and "Eight" alone: the damaged day is outside the range and the table has room, so it
    // is left before its header is decoded.
    ASSERT_EQ(run.table.Count(), 2) << c.name;
    EXPECT_EQ(run.table.At(1).text.substr(0, 5), "Next ") << c.name;
    EXPECT_EQ(run.NoteBody(1), std::string("next note\0", 10)) << c.name;
    EXPECT_EQ(run.table.At(2).text.substr(0, 6), "Eight ") << c.name;
    EXPECT_EQ(run.table.skipped, 0) << c.name;

    DayRecord fill{.text = "Fill"};
    for (int i = 0; i < AppointmentLimit - 1; ++i) fill.items.push_back({.text = "Item"});
    ReadRun full(kMay14, kMay14);
    full.Read(Concat({Header(), CalendarBuilder::DayBlock(fill), c.block, next, RepeatBlock()}));
    EXPECT_EQ(full.result.status, CalendarStatus::kRepeatBlockReached) << c.name;
    EXPECT_EQ(full.table.Count(), AppointmentLimit) << c.name;
    // Then "Next" and its item: 2 more.
    EXPECT_EQ(full.table.skipped, c.skippedWhenFull + 2) << c.name;
  }
}

TEST(ReadCalendar, LongFileIsReadInLargePieces) {
  // About 4 MB of days with notes of every length up to the limit: blocks cross the ends of
  // the read pieces many times. Days 900 to 1299 lie far into the file; each has its note.
  CalendarBuilder b;
  DayNumber first = DayFromDate(1, 1, 1990);
  // A fixed seed, and mt19937 gives the same sequence on every platform, so the block borders fall
  // in the same places in each run.
  std::mt19937 gen(3);
  std::vector<size_t> noteLength;
  for (int i = 0; i < 2000; ++i) {
    CivilDate c = DateOf(AddDays(first, i));
    // At most 4087 characters, which with 8 header bytes and the NUL is a sub-record of 4096, the
    // longest that is still attached. A larger modulus would leave some days without their notes.
    noteLength.push_back(gen() % 4088);
    b.Add(DayRecord{.year = c.year,
                    .month = c.month,
                    .day = c.day,
                    .text = "Day " + std::to_string(i),
                    .dayNote = std::string(noteLength.back(), static_cast<char>('a' + i % 26)),
                    .items = {{.hour = 8, .text = "Item " + std::to_string(i)}}});
  }
  b.Add(testing::RepeatRecord{.text = "Daily"});
  std::vector<uint8_t> bytes = b.Build();
  // 3 MB is twelve read pieces of 256 KB, so the reader must refill its buffer many times over.
  ASSERT_GT(bytes.size(), size_t{3} << 20);
  ReadRun run(AddDays(first, 900), AddDays(first, 1299));
  run.Read(bytes);
  ASSERT_EQ(run.result.status, CalendarStatus::kRepeatBlockReached);
  ASSERT_EQ(run.table.Count(), 800);
  for (int i = 0; i < 400; ++i) {
    int n = 900 + i;
    const Appointment& day = run.table.At(1 + 2 * i);
    ASSERT_EQ(StampDay(day.stamp), AddDays(first, n));
    std::string text = "Day " + std::to_string(n) + " ";
    EXPECT_EQ(day.text.substr(0, text.size()), text);
    std::string note(noteLength[static_cast<size_t>(n)], static_cast<char>('a' + n % 26));
    EXPECT_EQ(run.NoteBody(1 + 2 * i), note + '\0') << n;
    std::string item = "Item " + std::to_string(n) + " ";
    EXPECT_EQ(run.table.At(2 + 2 * i).text.substr(0, item.size()), item);
  }
  // The window holds the repeat block for the expansion.
  size_t at = run.result.repeatPosition;
  // Makes at - 4, the first byte of the repeat block, a valid unsigned index for the checks below.
  ASSERT_GE(at, 4u);
  ASSERT_LT(at + 2, run.window.size());
  EXPECT_EQ(run.window[at + 2], RepeatBlockMarker);
  // It is the file's last block, whole.
  uint32_t length = ReadU32(run.window.data() + at - 4);
  ASSERT_LE(at - 4 + length, run.window.size());
  // The file is longer than the window and so was read into a separate buffer. This comparison
  // shows that the block was copied into the window whole, not just its first bytes.
  EXPECT_TRUE(std::equal(run.window.begin() + static_cast<std::ptrdiff_t>(at - 4),
                         run.window.begin() + static_cast<std::ptrdiff_t>(at - 4 + length),
                         bytes.end() - length));
}

TEST(ReadCalendar, SmallerWindowStillBoundsTheBlocks) {
  // A window smaller than the standard one (the fuzz target's knob) limits the block length
  // though the file is read in larger pieces.
  CalendarBuilder ok;
  CalendarBuilder tooLong;
  for (int i = 0; i < 100; ++i) {
    ok.Add(DayRecord{.text = "Day", .dayNote = std::string(3000, 'x')});
    tooLong.Add(DayRecord{.text = "Day", .dayNote = std::string(3000, 'x')});
  }
  // The note sub-record alone is 4090 + 9 = 4099 bytes, over the window of 4096 set below, while a
  // day with 3000 characters still fits.
  tooLong.Add(DayRecord{.text = "Long", .dayNote = std::string(4090, 'y')});
  for (auto [builder, status] : {std::pair{&ok, CalendarStatus::kRepeatBlockReached},
                                 std::pair{&tooLong, CalendarStatus::kBlockTooLarge}}) {
    ReadRun run(kMay14, kMay14);
    run.window.assign(4096, 0);
    run.Read(builder->Build());
    EXPECT_EQ(run.result.status, status);
    // Both files have 100 days that fit. The long day is refused before it is decoded, so it adds
    // no entry, and the days before it stay in the table.
    EXPECT_EQ(run.table.Count(), 100);
  }
}

TEST(ReadCalendar, EveryCutOfAFileEndsCleanly) {
  CalendarBuilder b;
  b.Add(DayRecord{
            .text = "Holiday",
            .holiday = true,
            .dayNote = "day\r\nnote",
            .items = {{.hour = 9, .text = "Dentist", .noteRef = 3, .alarmRef = 4, .endTime = true},
                      {.hour = 12, .text = "Lunch"}},
            .notes = {{3, "bring card"}, {4, "alarm"}}})
      .Add(DayRecord{.day = 14, .text = "Second"})
      .Add(testing::RepeatRecord{.weekdayRule = 0, .text = "Weekly", .noteNumber = 2})
      .AddRepeatNote("repeat note");
  std::vector<uint8_t> full = b.Build();
  ReadRun whole(kMay14, kMay14);
  whole.Read(full);
  ASSERT_EQ(whole.result.status, CalendarStatus::kRepeatBlockReached);
  for (size_t cut = 0; cut < full.size(); ++cut) {
    ReadRun run(kMay14, kMay14);
    run.Read(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)));
    // The repeat block comes last, so even a cut of a single byte leaves it incomplete, and no
    // shorter file can report it as reached.
    ASSERT_EQ(run.result.status, CalendarStatus::kNoCompleteBlock) << cut;
    ASSERT_LE(run.table.Count(), whole.table.Count()) << cut;
    for (int i = 1; i <= run.table.Count(); ++i) {
      // A day block is decoded only when it lies whole in the file. A cut therefore takes away
      // whole days from the end and leaves no shortened text or half a day behind.
      EXPECT_EQ(run.table.At(i).text, whole.table.At(i).text) << cut;  // a prefix of the whole
    }
  }
}

}  // namespace
}  // namespace solmek
