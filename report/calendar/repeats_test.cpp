/*
 * Builds small appointment files in memory, reads them with the calendar reader, expands their
 * repeat records and compares the resulting table, notes and warnings with hand-worked results.
 * The reader has to run first: it leaves the repeat block in a shared window buffer and returns
 * the position from which the expansion decodes it into the same table. Further tests skip the
 * files and call the date rules directly, holding the jump to a begin date against a plain
 * step-by-step walk. Damaged and shortened blocks are fed through the same path to show where
 * decoding stops and what survives.
 */
#include "report/calendar/repeats.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support/calendar_builder.h"

namespace solmek {
namespace {

using testing::CalendarBuilder;
using testing::DayRecord;
using testing::RepeatRecord;

// The arguments run day, month, year, so D(3, 4, 1993) is 3 April.
DayNumber D(int day, int month, int year) { return DayFromDate(day, month, year); }

// A reader run followed by the repeat expansion, over a built file.
struct RepeatRun {
  CalendarReadSettings settings;
  AppointmentTable table;
  // Must outlive both calls in Run: the reader fills it, and the expansion reads the repeat block
  // out of it afterwards.
  std::vector<uint8_t> window = std::vector<uint8_t>(FileWindowSize, 0);
  // Holds the expansion's warnings; those of the reader are dropped in Run, so a test that expects
  // one warning is not disturbed by the reader's own.
  std::vector<std::string> warnings;
  bool notesMemoryShort = false;  // as the expansion reported it

  RepeatRun(DayNumber begin, DayNumber end, bool notes = true) {
    settings.beginDate = begin;
    settings.endDate = end;
    settings.printNotes = notes;
  }
  // Nothing here clears the table, so a test makes a fresh RepeatRun for each file. `keep` goes to
  // both the reader and the expansion, which lets a test count or refuse note storage across the
  // two.
  RepeatRun& Run(const CalendarBuilder& b, const NoteKeeper& keep = {}) {
    MemoryByteFile file(b.Build());
    CalendarReadResult r = ReadCalendar(file, window, settings, table, keep);
    EXPECT_EQ(r.status, CalendarStatus::kRepeatBlockReached);
    // As a run does: notes the day records ran out of memory for are not tried again.
    if (r.notesMemoryShort) settings.printNotes = false;
    // repeatPosition is the block's window index plus 4, just past its length field, and means
    // something only when the status checked above is kRepeatBlockReached.
    RepeatsResult repeats = ExpandRepeats(window, r.repeatPosition, settings, table, keep);
    warnings = std::move(repeats.warnings);
    notesMemoryShort = repeats.notesMemoryShort;
    return *this;
  }
  // The table is indexed from 1. The days come out in table order, unsorted, which is record by
  // record and then by date within a record.
  std::vector<DayNumber> Dates() const {
    std::vector<DayNumber> out;
    for (int i = 1; i <= table.Count(); ++i) out.push_back(StampDay(table.At(i).stamp));
    return out;
  }
};

// The file holds a single repeat and no day records, so each table entry is an occurrence of `r`.
std::vector<DayNumber> Occurrences(const RepeatRecord& r, DayNumber begin, DayNumber end) {
  RepeatRun run(begin, end);
  run.Run(CalendarBuilder().Add(r));
  return run.Dates();
}

// Weekdays count from 0 for Sunday. With a weekday rule beside it, the day rule is a week number,
// and 5 means the last such weekday: March 1993 has four Sundays, and 28 March is still found.
// Without one it is a day of the month.
TEST(ExpandRepeats, OccurrenceDates) {
  struct Case {
    const char* name;
    RepeatRecord repeat;
    // Both ends are inclusive: the daily case from 1 January reports 1 January, and the invalid
    // last date case reports 31 December 2078, its end date.
    DayNumber begin, end;
    // Each step starts from the previous occurrence, not from the rule's day. Monthly on the 31st
    // goes from 31 January to 3 March, 28 February plus 3 surplus days, and then stays on the 3rd.
    // For the same reason the last Sunday goes from 31 January straight to 28 March, with nothing
    // in February.
    std::vector<DayNumber> expected;
  } cases[] = {
      {"weekly on Wednesday from Friday 1 January 1993",
       {.weekdayRule = 3, .firstYear = 1993, .firstMonth = 1, .firstDay = 1},
       D(1, 1, 1993),
       D(31, 1, 1993),
       {D(6, 1, 1993), D(13, 1, 1993), D(20, 1, 1993), D(27, 1, 1993)}},
      {"daily with exceptions",
       {.firstYear = 1993,
        .firstMonth = 1,
        .firstDay = 1,
        .lastYear = 1993,
        .lastMonth = 1,
        .lastDay = 10,
        .exceptions = {{1993, 1, 3}, {1993, 1, 4}}},
       D(1, 1, 1993),
       D(12, 1, 1993),
       {D(1, 1, 1993), D(2, 1, 1993), D(5, 1, 1993), D(6, 1, 1993), D(7, 1, 1993), D(8, 1, 1993),
        D(9, 1, 1993), D(10, 1, 1993)}},
      {"monthly on the 31st keeps the surplus days",
       {.dayRule = 31, .firstYear = 1993, .firstMonth = 1, .firstDay = 31},
       D(1, 1, 1993),
       D(31, 5, 1993),
       {D(31, 1, 1993), D(3, 3, 1993), D(3, 4, 1993), D(3, 5, 1993)}},
      {"yearly on 29 February from 1992",
       {.monthRule = 2, .dayRule = 29, .firstYear = 1992, .firstMonth = 2, .firstDay = 29},
       D(1, 1, 1992),
       D(31, 12, 1995),
       {D(29, 2, 1992), D(1, 3, 1993), D(1, 3, 1994), D(1, 3, 1995)}},
      {"yearly on 29 February from 1993 never occurs",
       {.monthRule = 2, .dayRule = 29, .firstYear = 1993, .firstMonth = 2, .firstDay = 1},
       D(1, 1, 1992),
       D(31, 12, 1999),
       {}},
      {"4th Thursday of November",
       {.monthRule = 11,
        .dayRule = 4,
        .weekdayRule = 4,
        .firstYear = 1990,
        .firstMonth = 1,
        .firstDay = 1},
       D(1, 1, 1991),
       D(31, 12, 1995),
       {D(28, 11, 1991), D(26, 11, 1992), D(25, 11, 1993), D(24, 11, 1994), D(23, 11, 1995)}},
      {"last Sunday of the month",
       {.dayRule = 5, .weekdayRule = 0, .firstYear = 1992, .firstMonth = 11, .firstDay = 1},
       D(1, 12, 1992),
       D(31, 3, 1993),
       {D(27, 12, 1992), D(31, 1, 1993), D(28, 3, 1993)}},
      {"2nd Tuesday: the first month follows the rule too",
       {.dayRule = 2, .weekdayRule = 2, .firstYear = 1993, .firstMonth = 1, .firstDay = 20},
       D(1, 1, 1993),
       D(31, 3, 1993),
       {D(12, 1, 1993), D(9, 2, 1993), D(9, 3, 1993)}},
      {"first candidate before the begin date of a Nth-weekday repeat",
       {.dayRule = 1, .weekdayRule = 1, .firstYear = 1990, .firstMonth = 6, .firstDay = 1},
       D(15, 1, 1993),
       D(28, 2, 1993),
       {D(1, 2, 1993)}},
      {"last date ends the repeat",
       {.weekdayRule = 6,
        .firstYear = 1993,
        .firstMonth = 1,
        .firstDay = 1,
        .lastYear = 1993,
        .lastMonth = 1,
        .lastDay = 16},
       D(1, 1, 1993),
       D(31, 1, 1993),
       {D(2, 1, 1993), D(9, 1, 1993), D(16, 1, 1993)}},
      {"invalid last date never ends",
       {.firstYear = 2078,
        .firstMonth = 12,
        .firstDay = 29,
        .lastYear = 1900 + 255,
        .lastMonth = 1,
        .lastDay = 1},
       D(1, 12, 2078),
       D(31, 12, 2078),
       {D(29, 12, 2078), D(30, 12, 2078), D(31, 12, 2078)}},
      {"invalid first date",
       {.dayRule = 31, .firstYear = 1993, .firstMonth = 4, .firstDay = 1},
       D(1, 1, 1993),
       D(31, 12, 1993),
       {}},
      {"ends before the range",
       {.firstYear = 1990,
        .firstMonth = 1,
        .firstDay = 1,
        .lastYear = 1992,
        .lastMonth = 12,
        .lastDay = 31},
       D(1, 1, 1993),
       D(31, 12, 1993),
       {}},
      {"starts after the range",
       {.firstYear = 1994, .firstMonth = 1, .firstDay = 1},
       D(1, 1, 1993),
       D(31, 12, 1993),
       {}},
      {"month rule with a weekday and no day rule is yearly",
       {.monthRule = 3, .weekdayRule = 1, .firstYear = 1993, .firstMonth = 1, .firstDay = 10},
       D(1, 1, 1993),
       D(31, 12, 1994),
       {D(10, 3, 1993), D(10, 3, 1994)}},
  };
  // A month or day rule replaces that part of the first date before the walk starts. The 2nd
  // Tuesday with first date 20 January 1993 therefore begins on 12 January, and 29 February from
  // 1993 names no date and gives nothing.
  for (const Case& c : cases) {
    EXPECT_EQ(Occurrences(c.repeat, c.begin, c.end), c.expected) << c.name;
  }
}

TEST(ExpandRepeats, ExceptionsArePassedOverUntilNoneMatches) {
  // In reverse order: the replacement of 3 January is 4 January, which the next pass skips.
  RepeatRecord r{
      .firstYear = 1993,
      .firstMonth = 1,
      .firstDay = 3,
      .exceptions = {{1993, 1, 5}, {1993, 1, 4}, {1993, 1, 3}, {1992, 12, 1}, {1993, 1, 3}}};
  // 3 January is an exception and moves to the 4th, which moves to the 5th, which moves to the
  // 6th. One pass through this list would stop at the 4th, because the entries for the 4th and 5th
  // stand before the one for the 3rd.
  EXPECT_EQ(Occurrences(r, D(1, 1, 1993), D(7, 1, 1993)),
            (std::vector<DayNumber>{D(6, 1, 1993), D(7, 1, 1993)}));
  // An exception list of no entries, and one that is not read because the repeat is outside
  // the range, leave the following records intact.
  CalendarBuilder b;
  // The old repeat's exceptions fall inside the report range on purpose: if 2 January carried over
  // to a later record, that record would lose a day and the count below would drop under 4.
  b.Add(RepeatRecord{.firstYear = 1980,
                     .lastYear = 1981,
                     .text = "Old",
                     .exceptions = {{1993, 1, 2}, {1993, 1, 3}}})
      .Add(RepeatRecord{.firstYear = 1993, .text = "Empty list", .exceptionList = true})
      .Add(RepeatRecord{.firstYear = 1993, .text = "Plain"});
  RepeatRun run(D(1, 1, 1993), D(2, 1, 1993));
  run.Run(b);
  // Two records on two days each. The assertion is fatal because the lines after it index entries
  // 1 and 4.
  ASSERT_EQ(run.table.Count(), 4);
  EXPECT_EQ(run.table.At(1).text.substr(0, 10), "Empty list");
  EXPECT_EQ(run.table.At(4).text.substr(0, 5), "Plain");
}

TEST(ExpandRepeats, MoreThan29ExceptionsInRange) {
  RepeatRecord r{.firstYear = 1993, .firstMonth = 1, .firstDay = 1};
  // 31 exceptions in range against room for 29: two are refused, and each refusal gives its own
  // warning.
  for (int day = 1; day <= 31; ++day) r.exceptions.push_back({1993, 1, day});
  r.exceptions.push_back({1994, 1, 1});  // outside the range: silently ignored
  RepeatRun run(D(1, 1, 1993), D(31, 1, 1993));
  run.Run(CalendarBuilder().Add(r));
  EXPECT_EQ(run.warnings, std::vector<std::string>(2, "  *** Warning: Max Exceptions Exceeded"));
  // The 30th and 31st exception dates were not kept: the repeat occurs on them.
  EXPECT_EQ(run.Dates(), (std::vector<DayNumber>{D(30, 1, 1993), D(31, 1, 1993)}));
}

// The range is a single day, so the four records give four entries, in record order.
TEST(ExpandRepeats, EntryFields) {
  CalendarBuilder b;
  b.Add(RepeatRecord{.startHour = 14, .startMinute = 30, .firstYear = 1993, .text = "Same end"})
      .Add(RepeatRecord{.startHour = 14,
                        .startMinute = 30,
                        .endHour = 15,
                        .endMinute = 30,
                        .firstYear = 1993,
                        .text = "Ends later"})
      .Add(RepeatRecord{.startHour = 8,
                        .startMinute = 0,
                        .endHour = 8,
                        .endMinute = 45,
                        .firstYear = 1993,
                        .text = ""})
      .Add(RepeatRecord{.firstYear = 1993, .text = std::string(300, 'L')});
  RepeatRun run(D(1, 1, 1993), D(1, 1, 1993));
  run.Run(b);
  ASSERT_EQ(run.table.Count(), 4);
  // The end time flag depends on the end differing from the start. The third record ends in its
  // starting hour, 8:00 to 8:45, so the minutes alone have to bring the flag out.
  EXPECT_EQ(run.table.At(1).kind, KindTimed | FlagRepeat);
  EXPECT_EQ(run.table.At(1).stamp, MakeStamp(D(1, 1, 1993), 14, 30, 56));
  // Texts are padded with blanks to 65 characters, here 8 + 57, and the 300 character text further
  // down is cut to the same width.
  EXPECT_EQ(run.table.At(1).text, "Same end" + std::string(57, ' '));
  EXPECT_EQ(run.table.At(2).kind, KindTimed | FlagRepeat | FlagEndTime);
  EXPECT_EQ(run.table.At(3).kind, KindTimed | FlagRepeat | FlagEndTime);
  EXPECT_EQ(run.table.At(3).text, std::string(65, ' '));  // an empty text still occurs
  EXPECT_EQ(run.table.At(4).text, std::string(65, 'L'));
}

// Repeat notes are numbered from 2: number 2 is the first note and 3 the second. Number 1 also
// yields the first, and a number past the last yields none.
TEST(ExpandRepeats, NotesAreSharedByTheOccurrencesOfOneRepeat) {
  CalendarBuilder b;
  b.Add(RepeatRecord{.firstYear = 1993, .text = "A", .noteNumber = 3})
      .Add(RepeatRecord{.firstYear = 1993, .text = "B", .noteNumber = 3})
      .Add(RepeatRecord{.firstYear = 1993, .text = "First by 1", .noteNumber = 1})
      .Add(RepeatRecord{.firstYear = 1993, .text = "First by 2", .noteNumber = 2})
      .Add(RepeatRecord{.firstYear = 1993, .text = "Past the last", .noteNumber = 9})
      .AddRepeatNote("first")
      .AddRepeatNote("second\r\nline");
  RepeatRun run(D(1, 1, 1993), D(2, 1, 1993));
  run.Run(b);
  // Five repeats on two days each, so the odd entries 1, 3, 5, 7 and 9 are the first days of the
  // five records.
  ASSERT_EQ(run.table.Count(), 10);
  // The first two bytes of a block are its size field, so the text starts at index 2.
  auto body = [&](int i) {
    const NotesBlock* n = run.table.At(i).notes;
    return n == nullptr ? std::string("(none)") : std::string(n->bytes.begin() + 2, n->bytes.end());
  };
  // The explicit length 13 keeps the closing NUL in the comparison: 6 for "second", 2 for the line
  // break, 4 for "line" and 1 for the NUL.
  EXPECT_EQ(body(1), std::string("second\r\nline\0", 13));
  EXPECT_EQ(run.table.At(1).notes, run.table.At(2).notes);  // one block for both days
  EXPECT_NE(run.table.At(1).notes, run.table.At(3).notes);  // each repeat its own block
  EXPECT_EQ(body(3), body(1));
  // The stored size counts its own two bytes as well as the 13 of the text.
  EXPECT_EQ(run.table.At(1).notes->Size(), 2 + 13);
  EXPECT_EQ(body(5), std::string("first\0", 6));
  EXPECT_EQ(body(7), std::string("first\0", 6));
  EXPECT_EQ(body(9), "(none)");
  // The flag records that the repeat names a note, even though no note with that number was found;
  // code that follows `notes` has to test the pointer and not the flag.
  EXPECT_EQ(run.table.At(9).kind, KindTimed | FlagRepeat | FlagNotes);
}

TEST(ExpandRepeats, NotesOffOrOutsideTheRangeAreNotLoaded) {
  CalendarBuilder b;
  b.Add(RepeatRecord{.firstYear = 1980, .lastYear = 1981, .text = "Old", .noteNumber = 2})
      .Add(RepeatRecord{.firstYear = 1993, .text = "Now", .noteNumber = 2})
      .AddRepeatNote("n");
  // Counts the calls to the keeper over both runs. The first run has to leave it at 0 for the
  // later check of 1 to hold.
  int loads = 0;
  RepeatRun off(D(1, 1, 1993), D(1, 1, 1993), /*notes=*/false);
  // The keeper stores into the table of the same run, so the entries and the blocks they point to
  // live equally long.
  off.Run(b, [&](std::vector<uint8_t> bytes) {
    ++loads;
    return off.table.KeepNotes(std::move(bytes));
  });
  ASSERT_EQ(off.table.Count(), 1);
  // Turning notes off leaves the flag set and only the pointer empty.
  EXPECT_EQ(off.table.At(1).kind, KindTimed | FlagRepeat | FlagNotes);
  EXPECT_EQ(off.table.At(1).notes, nullptr);
  EXPECT_EQ(loads, 0);

  RepeatRun on(D(1, 1, 1993), D(1, 1, 1993));
  on.Run(b, [&](std::vector<uint8_t> bytes) {
    ++loads;
    return on.table.KeepNotes(std::move(bytes));
  });
  EXPECT_EQ(loads, 1);  // only the repeat in the range
  EXPECT_FALSE(on.notesMemoryShort);
}

// The keeper is shared: call 1 stores the day note while the file is read, call 2 comes from the
// first repeat and is refused. After that refusal the expansion stops asking, so "Later" causes
// neither a third call nor a second warning.
TEST(ExpandRepeats, MemoryForRepeatNotesRunsOut) {
  CalendarBuilder b;
  b.Add(DayRecord{.year = 1993, .month = 1, .day = 1, .dayNote = "day note"})
      .Add(RepeatRecord{.firstYear = 1993, .text = "Gets none", .noteNumber = 2})
      .Add(RepeatRecord{.firstYear = 1993, .text = "Later", .noteNumber = 2})
      .AddRepeatNote("n");
  RepeatRun run(D(1, 1, 1993), D(1, 1, 1993));
  int calls = 0;
  // The return type is spelled out because one return gives nullptr and the other a pointer, from
  // which a lambda cannot deduce a single type.
  run.Run(b, [&](std::vector<uint8_t> bytes) -> const NotesBlock* {
    if (++calls > 1) return nullptr;
    return run.table.KeepNotes(std::move(bytes));
  });
  EXPECT_EQ(run.warnings, std::vector<std::string>{
                              "  *** Warning: Insufficient Memory to Process Repeating Notes"});
  // Set by the expansion, not by the reader: the reader's one request succeeded, so notes were
  // still switched on when the expansion began.
  EXPECT_TRUE(run.notesMemoryShort);
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(run.table.Count(), 3);
  EXPECT_NE(run.table.At(1).notes, nullptr);  // the day note stays
  EXPECT_EQ(run.table.At(2).notes, nullptr);
  EXPECT_EQ(run.table.At(3).notes, nullptr);
  // The entry still tells that it has a note, although its text could not be kept.
  EXPECT_TRUE(run.table.At(3).Has(FlagNotes));
}

TEST(ExpandRepeats, FullTableCountsEveryOccurrenceInRange) {
  DayRecord fill{.year = 1993, .month = 1, .day = 1};
  // The day itself takes one entry besides its items, so 1 + (AppointmentLimit - 3) leaves two
  // places free. The item text has to be at least two characters long, as the reader adds no entry
  // for a shorter one.
  for (int i = 0; i < AppointmentLimit - 3; ++i) fill.items.push_back({.text = "Item"});
  CalendarBuilder b;
  b.Add(fill)
      .Add(RepeatRecord{.firstYear = 1993, .text = "Daily"})
      .Add(RepeatRecord{.weekdayRule = 0, .firstYear = 1993, .text = "Sunday"});
  RepeatRun run(D(1, 1, 1993), D(10, 1, 1993));
  run.Run(b);
  EXPECT_EQ(run.table.Count(), AppointmentLimit);
  // Daily gives ten occurrences from 1 to 10 January, of which two fit and eight are skipped. The
  // Sundays are 3 and 10 January, so the total is 10. Expansion has to go on counting after the
  // table fills.
  EXPECT_EQ(run.table.skipped, 10 - 2 + 2);  // two daily entries fit; both Sundays are skipped
}

TEST(ExpandRepeats, DamagedRepeatBlocks) {
  CalendarBuilder good;
  good.Add(RepeatRecord{
               .firstYear = 1993, .text = "One", .noteNumber = 2, .exceptions = {{1993, 1, 2}}})
      .Add(RepeatRecord{.firstYear = 1993, .text = "Two", .noteNumber = 3})
      .AddRepeatNote("first")
      .AddRepeatNote("second");
  std::vector<uint8_t> full = good.Build();
  // Offsets in the cases below are relative to the repeat block, which directly follows the 16
  // byte header because this file has no day records.
  const size_t block = 16;  // after the header block
  // Record 1 at block offset 14: 17 bytes, "One\0", count 1, one exception: 26 bytes. Record 2
  // at 40: 21 bytes. Notes at 61: "first" (14 bytes), "second" at 75.
  ASSERT_EQ(full[block + 14 + 17], 'O');
  ASSERT_EQ(full[block + 40 + 17], 'T');
  ASSERT_EQ(full[block + 61], 14);
  struct Case {
    const char* name;
    std::vector<std::pair<size_t, uint8_t>> changes;  // block offsets
    size_t cutTo;                                     // block length, 0: unchanged
    // -1 leaves the count unchecked: with a count of 5, for example, note bytes are taken for
    // records, and what they yield is not fixed. The intact block gives 3: "One" on 1 January, its
    // 2nd being an exception, and "Two" on both days.
    int entries;
  } cases[] = {
      {"intact", {}, 0, 3},
      {"count 5", {{12, 5}}, 0, -1},
      {"count -1", {{12, 0xFF}, {13, 0xFF}}, 0, 0},
      {"exception count 200", {{14 + 21, 200}}, 0, 0},
      {"text runs to the end", {{14 + 20, 'x'}, {40 + 20, 'x'}}, 0, -1},
      {"block cut in record 2", {}, 50, 1},
      {"block cut in the exceptions", {}, 37, 0},
      {"block of 13 bytes", {}, 13, 0},
      {"notes start past the block", {{10, 0xF0}, {11, 0xFF}}, 0, 3},
      {"note length 0", {{61, 0}}, 0, 3},
      {"note length 7", {{61, 7}}, 0, 3},
      {"note past the block", {{75, 0xFF}}, 0, 3},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = full;
    for (auto [at, v] : c.changes) bytes.at(block + at) = v;
    // The length field is shortened along with the bytes. Otherwise the reader would find a block
    // running past the end of the file and stop before the expansion is reached. A cut to 50
    // leaves record 1 whole, ending at 40, and so one entry; a cut to 37 ends inside its
    // exception, which starts at 36, and leaves none.
    if (c.cutTo != 0) {
      bytes.resize(block + c.cutTo);
      bytes[block] = static_cast<uint8_t>(c.cutTo);
      bytes[block + 1] = 0;
    }
    CalendarReadSettings settings;
    settings.beginDate = D(1, 1, 1993);
    settings.endDate = D(2, 1, 1993);
    settings.printNotes = true;
    AppointmentTable table;
    // The file is shorter than the window, so the bytes behind it keep this fill value, and a note
    // copied from beyond the block shows up in the check below.
    std::vector<uint8_t> window(FileWindowSize, 0xA5);
    MemoryByteFile file(bytes);
    CalendarReadResult r = ReadCalendar(file, window, settings, table);
    ASSERT_EQ(r.status, CalendarStatus::kRepeatBlockReached) << c.name;
    ExpandRepeats(window, r.repeatPosition, settings, table);
    if (c.entries >= 0) {
      EXPECT_EQ(table.Count(), c.entries) << c.name;
    }
    for (int i = 1; i <= table.Count(); ++i) {
      EXPECT_EQ(table.At(i).text.size(), 65u) << c.name;
      if (const NotesBlock* n = table.At(i).notes) {
        // A size field that disagreed with the bytes held would send a consumer past the end of
        // the block.
        EXPECT_EQ(n->Size(), n->bytes.size()) << c.name;
        for (uint8_t byte : n->bytes) EXPECT_NE(byte, 0xA5) << c.name;  // nothing stale
      }
    }
  }
  // A position that names no block in the window adds nothing.
  CalendarReadSettings settings;
  AppointmentTable table;
  std::vector<uint8_t> window(FileWindowSize, 0xFF);
  // A position the reader returns is at least 4, with the length field in front of it. 0 and 3
  // leave no room for that field, and the others lie at or beyond the window's end.
  for (size_t at : {size_t{0}, size_t{3}, FileWindowSize - 2, FileWindowSize, FileWindowSize + 9}) {
    EXPECT_TRUE(ExpandRepeats(window, at, settings, table).warnings.empty());
  }
  EXPECT_EQ(table.Count(), 0);
}

TEST(ExpandRepeats, EveryCutOfTheRepeatBlockEndsCleanly) {
  CalendarBuilder b;
  b.Add(DayRecord{.year = 1993, .month = 1, .day = 1, .text = "Day"})
      .Add(RepeatRecord{.firstYear = 1993,
                        .text = "Daily",
                        .noteNumber = 2,
                        .exceptions = {{1993, 1, 2}, {1993, 1, 4}}})
      .Add(RepeatRecord{.weekdayRule = 0, .firstYear = 1993, .text = "Sunday", .noteNumber = 3})
      .Add(RepeatRecord{.dayRule = 2, .weekdayRule = 1, .firstYear = 1992, .text = "2nd Monday"})
      .AddRepeatNote("daily note")
      .AddRepeatNote("sunday note");
  std::vector<uint8_t> full = b.Build();
  // Offset of the repeat block: the 16 byte header block plus the one day block.
  size_t start =
      16 + CalendarBuilder::DayBlock(DayRecord{.year = 1993, .month = 1, .day = 1, .text = "Day"})
               .size();
  ASSERT_EQ(full[start + 6], RepeatBlockMarker);
  // Status goes out through the reference, since the shortest cuts are expected to end without a
  // repeat block and must not fail here as they would in RepeatRun::Run.
  auto expand = [](const std::vector<uint8_t>& bytes, CalendarStatus& status) {
    auto run = std::make_unique<RepeatRun>(D(1, 1, 1993), D(31, 1, 1993));
    MemoryByteFile file(bytes);
    CalendarReadResult r = ReadCalendar(file, run->window, run->settings, run->table);
    status = r.status;
    if (r.status == CalendarStatus::kRepeatBlockReached) {
      run->warnings =
          ExpandRepeats(run->window, r.repeatPosition, run->settings, run->table).warnings;
    }
    return run;
  };
  CalendarStatus status;
  auto whole = expand(full, status);
  // One day entry, 31 days less two exceptions, the Sundays 3, 10, 17, 24 and 31 January, and the
  // 2nd Monday on 11 January.
  ASSERT_EQ(whole->table.Count(), 1 + 29 + 5 + 1);
  // Starts at 4, the size of the length field, which the loop below rewrites in full.
  for (size_t cut = 4; cut <= full.size() - start; ++cut) {
    std::vector<uint8_t> bytes(full.begin(),
                               full.begin() + static_cast<std::ptrdiff_t>(start + cut));
    // Writes the length as four bytes, lowest first, so that the block claims exactly what is left
    // of it.
    for (int i = 0; i < 4; ++i) bytes[start + i] = static_cast<uint8_t>(cut >> (8 * i));
    auto run = expand(bytes, status);
    // The marker is at offset 6, so 7 bytes are needed to see it. With 6 the reader takes the
    // block for a day block too short to decode, steps over it and finds the file at its end.
    EXPECT_EQ(status,
              cut >= 7 ? CalendarStatus::kRepeatBlockReached : CalendarStatus::kNoCompleteBlock)
        << cut;
    // A shortened block has to give the first entries of the whole one, unchanged and in the same
    // order. The bound comes first because the loop indexes the whole table with the same `i`.
    ASSERT_LE(run->table.Count(), whole->table.Count()) << cut;
    for (int i = 1; i <= run->table.Count(); ++i) {
      EXPECT_EQ(run->table.At(i).stamp, whole->table.At(i).stamp) << cut;
      EXPECT_EQ(run->table.At(i).text, whole->table.At(i).text) << cut;
      // A cut may cost an entry its note, but a note that is present must be complete.
      if (const NotesBlock* n = run->table.At(i).notes) {
        EXPECT_EQ(n->bytes, whole->table.At(i).notes->bytes) << cut;
      }
    }
  }
}

TEST(ExpandRepeats, ManyYearsOfStepsAreJumpedIdentically) {
  // Daily and weekly repeats jump to the begin date by division instead of stepping there:
  // the jump against plain stepping (the other modes: EveryModeJumpsWhereStepsLead).
  auto same = [](const RepeatRule& rule, DayNumber cur, DayNumber begin) {
    return OnOrAfter(rule, cur, begin) == SteppedToBegin(rule, cur, begin);
  };
  // One daily rule and seven weekly ones, one for each weekday.
  std::vector<RepeatRule> rules{RuleOf(RuleAbsent, RuleAbsent, RuleAbsent)};
  for (uint8_t weekday = 0; weekday < 7; ++weekday) {
    rules.push_back(RuleOf(RuleAbsent, RuleAbsent, weekday));
  }
  for (const RepeatRule& rule : rules) {
    ASSERT_TRUE(rule.mode == RepeatMode::kDaily || rule.mode == RepeatMode::kWeekly);
  }
  constexpr int kLast = DayNumber::kLastValid;
  // Every gap of a few weeks (each remainder of the week, begin before the first candidate
  // too), and every begin date of the last days of the range, where the steps run out.
  for (const RepeatRule& rule : rules) {
    for (int first : {0, 1, 6, 7, 12345, kLast - 30, kLast - 7, kLast - 1, kLast}) {
      DayNumber cur = FirstCandidate(rule, DayNumber{static_cast<uint16_t>(first)});
      // From two days before the candidate to 30 after it, which covers each remainder of a
      // division by 7 several times. `begin` is an int so that it can go below 0 near the first
      // day, where the next line drops it.
      for (int begin = cur.value - 2; begin <= cur.value + 30; ++begin) {
        if (begin < 0 || begin > kLast) continue;
        DayNumber b{static_cast<uint16_t>(begin)};
        ASSERT_TRUE(same(rule, cur, b)) << "mode " << static_cast<int>(rule.mode) << " weekday "
                                        << rule.weekday << " from " << cur.value << " to " << begin;
      }
      for (int begin = kLast - 10; begin <= kLast; ++begin) {
        DayNumber b{static_cast<uint16_t>(begin)};
        ASSERT_TRUE(same(rule, cur, b)) << "mode " << static_cast<int>(rule.mode) << " weekday "
                                        << rule.weekday << " from " << cur.value << " to " << begin;
      }
    }
  }
  // Many years of steps: first candidates and begin dates anywhere in 1900..2078, a third of
  // the begin dates near the end of the range.
  std::mt19937 gen(7);
  for (int i = 0; i < 2000; ++i) {
    const RepeatRule& rule = rules[gen() % rules.size()];
    DayNumber first{static_cast<uint16_t>(gen() % (kLast + 1))};
    DayNumber begin{static_cast<uint16_t>(gen() % (kLast + 1))};
    if (i % 3 == 0) begin = DayNumber{static_cast<uint16_t>(kLast - gen() % 10)};
    DayNumber cur = FirstCandidate(rule, first);
    ASSERT_TRUE(same(rule, cur, begin)) << i << " mode " << static_cast<int>(rule.mode) << " first "
                                        << first.value << " begin " << begin.value;
  }
}

// The three rule bytes of a random repeat record of `mode`: days of the month 1-31, week
// numbers mostly 1-5 (0 and 6-9 now and then), weekdays mostly 0-6.
struct RuleBytes {
  // Left at their defaults, the three bytes make a daily rule.
  uint8_t month = RuleAbsent, day = RuleAbsent, weekday = RuleAbsent;
};
RuleBytes RandomRule(RepeatMode mode, std::mt19937& gen) {
  // Both bounds are included: pick(1, 5) adds a remainder of 0 to 4 to 1.
  auto pick = [&](int lo, int hi) { return static_cast<uint8_t>(lo + gen() % (hi - lo + 1)); };
  uint8_t month = pick(1, 12);
  uint8_t week = gen() % 8 == 0 ? pick(0, 9) : pick(1, 5);
  // Stops at 254 because 255 stands for an absent rule; drawing it would turn the record into
  // another mode and fail the mode check in the caller.
  uint8_t weekday = gen() % 10 == 0 ? pick(7, 254) : pick(0, 6);
  switch (mode) {
    case RepeatMode::kMonthly:
      return {RuleAbsent, pick(1, 31), RuleAbsent};
    case RepeatMode::kYearly:
      return {month, pick(1, 31), RuleAbsent};
    case RepeatMode::kMonthlyNthWeekday:
      return {RuleAbsent, week, weekday};
    case RepeatMode::kYearlyNthWeekday:
      return {month, week, weekday};
    case RepeatMode::kWeekly:
      return {RuleAbsent, RuleAbsent, weekday};
    case RepeatMode::kDaily:
      break;
  }
  return {};
}

TEST(ExpandRepeats, EveryModeJumpsWhereStepsLead) {
  // Hand-checked walks with the moves at month ends and on 29 February.
  struct Case {
    RepeatRule rule;
    DayNumber first, begin, expected;
  };
  const Case cases[] = {
      // 31 January, then 3 March (28 February plus 3 days), then the 3rd for good.
      {RuleOf(255, 31, 255), D(31, 1, 1993), D(1, 4, 1993), D(3, 4, 1993)},
      {RuleOf(255, 31, 255), D(31, 1, 1993), D(4, 6, 2010), D(3, 7, 2010)},
      // The 29th lasts through the leap February of 1904 and moves at that of 1905.
      {RuleOf(255, 29, 255), D(29, 3, 1903), D(10, 2, 1904), D(29, 2, 1904)},
      {RuleOf(255, 29, 255), D(29, 3, 1903), D(2, 3, 1905), D(1, 4, 1905)},
      // 29 February 1992, then 1 March every year.
      {RuleOf(2, 29, 255), D(29, 2, 1992), D(1, 3, 2000), D(1, 3, 2000)},
      {RuleOf(2, 29, 255), D(29, 2, 1992), D(2, 3, 2000), D(1, 3, 2001)},
      // The last Sunday: 31 January 1993 steps past February into March.
      {RuleOf(255, 5, 0), D(1, 11, 1992), D(1, 2, 1993), D(28, 3, 1993)},
      {RuleOf(255, 5, 0), D(1, 11, 1992), D(1, 1, 2026), D(25, 1, 2026)},
      // The fourth Thursday of November.
      {RuleOf(11, 4, 4), D(1, 11, 1990), D(1, 1, 1995), D(23, 11, 1995)},
      // The last Saturday of February is the 29th in 1992: the walk goes on in March.
      {RuleOf(2, 5, 6), D(1, 2, 1992), D(1, 1, 2026), D(28, 3, 2026)},
      // Beyond 2078 there is no occurrence.
      {RuleOf(255, 15, 255), D(15, 1, 1900), D(16, 12, 2078), kInvalidDay},
      {RuleOf(12, 5, 6), D(1, 12, 1900), D(1, 1, 2078), D(31, 12, 2078)},
  };
  // Both functions are held against the written date, so an error common to the two cannot pass.
  // For the last Sunday from November 1992 the walk is 29 November, 27 December, 31 January, 28
  // March, the first on or after 1 February.
  for (const Case& c : cases) {
    DayNumber cur = FirstCandidate(c.rule, c.first);
    EXPECT_EQ(SteppedToBegin(c.rule, cur, c.begin), c.expected) << c.first.value;
    EXPECT_EQ(OnOrAfter(c.rule, cur, c.begin), c.expected) << c.first.value;
  }
  // From a date that is no candidate, the first step follows that date's own day: 31 January
  // 1994 steps to 3 March, so the first Monday is that of March, not of February.
  const Case raw[] = {
      {RuleOf(255, 1, 1), D(31, 1, 1994), D(2, 2, 1994), D(7, 3, 1994)},
      {RuleOf(2, 5, 6), D(29, 2, 1992), D(1, 1, 1993), D(27, 3, 1993)},
  };
  for (const Case& c : raw) {
    // FirstCandidate is left out here, so the walk really starts from the date as given.
    DayNumber cur = c.first;
    EXPECT_EQ(SteppedToBegin(c.rule, cur, c.begin), c.expected) << c.first.value;
    EXPECT_EQ(OnOrAfter(c.rule, cur, c.begin), c.expected) << c.first.value;
  }

  // Random rules of every mode, first dates as a repeat record forms them (the rule's month
  // and day replace the first date's) anywhere in 1900..2078, begin dates after them: near
  // (a few months), anywhere, and in the last days of 2078. Now and then the walk starts
  // from a date that is no candidate of its rule, which the jump must follow too.
  constexpr int kLast = DayNumber::kLastValid;
  const RepeatMode modes[] = {
      RepeatMode::kMonthly,          RepeatMode::kYearly, RepeatMode::kMonthlyNthWeekday,
      RepeatMode::kYearlyNthWeekday, RepeatMode::kDaily,  RepeatMode::kWeekly};
  std::mt19937 gen(19);
  int compared = 0;
  for (int i = 0; i < 4000; ++i) {
    // Two thirds of the rounds take the four month and year modes in turn; the rest draw from all
    // six, as daily and weekly have a test of their own.
    RepeatMode mode = modes[i % 6 < 4 ? i % 6 : gen() % 6];
    RuleBytes bytes = RandomRule(mode, gen);
    RepeatRule rule = RuleOf(bytes.month, bytes.day, bytes.weekday);
    ASSERT_EQ(rule.mode, mode);
    // 179 years, so 1900 to 2078.
    int year = 1900 + static_cast<int>(gen() % 179);
    int month = bytes.month != RuleAbsent ? bytes.month : 1 + static_cast<int>(gen() % 12);
    int day = bytes.day != RuleAbsent ? bytes.day : 1 + static_cast<int>(gen() % 31);
    DayNumber first = D(day, month, year);
    // A first date that is no date gives no occurrences; the walk from the month's last day
    // is compared instead.
    if (!first.Valid()) first = D(DaysInMonth(month, year), month, year);
    // Seven shares no factor with the six of the mode choice, so these raw starts fall on each of
    // the four month and year modes.
    DayNumber cur = i % 7 == 0 ? first : FirstCandidate(rule, first);
    if (!cur.Valid()) continue;
    int begin = 0;
    switch (gen() % 3) {
      case 0:
        begin = cur.value + 1 + static_cast<int>(gen() % 150);
        break;
      case 1:
        // The divisor is at least 1, since a valid `cur` does not exceed kLast. The largest result
        // is kLast + 1, which the check after the switch drops.
        begin =
            cur.value + 1 + static_cast<int>(gen() % static_cast<unsigned>(kLast - cur.value + 1));
        break;
      default:
        begin = kLast - static_cast<int>(gen() % 40);
        break;
    }
    if (begin > kLast || begin <= cur.value) continue;
    DayNumber b{static_cast<uint16_t>(begin)};
    ASSERT_EQ(OnOrAfter(rule, cur, b), SteppedToBegin(rule, cur, b))
        << i << " mode " << static_cast<int>(mode) << " week " << rule.week << " weekday "
        << rule.weekday << " from " << cur.value << " to " << begin;
    ++compared;
  }
  // Guards against the `continue` lines quietly discarding most of the 4000 rounds.
  EXPECT_GT(compared, 3500);
}

TEST(ExpandRepeats, RepeatFrom1900ReportedIn2078) {
  CalendarBuilder b;
  b.Add(RepeatRecord{.firstYear = 1900, .text = "Daily"})
      .Add(RepeatRecord{.weekdayRule = 5, .firstYear = 1900, .text = "Friday"})
      .Add(RepeatRecord{.dayRule = 15, .firstYear = 1900, .text = "Monthly"})
      .Add(RepeatRecord{.monthRule = 12,
                        .dayRule = 5,
                        .weekdayRule = 6,
                        .firstYear = 1900,
                        .text = "Last Saturday"});
  RepeatRun run(D(25, 12, 2078), D(31, 12, 2078));
  run.Run(b);
  std::vector<DayNumber> dates = run.Dates();
  // Seven daily entries, one Friday, no 15th in the last week of December and one last Saturday.
  // Entries follow record order, so index 7 is the Friday and 8 the Saturday.
  EXPECT_EQ(dates.size(), 7u + 1u + 0u + 1u);
  EXPECT_EQ(dates[7], D(30, 12, 2078));  // Friday
  EXPECT_EQ(dates[8], D(31, 12, 2078));  // Saturday
}

TEST(NextOccurrence, Steps) {
  EXPECT_EQ(NextOccurrence(RuleOf(255, 255, 255), D(31, 12, 2078)), kInvalidDay);
  // 28 December 2078 is a Wednesday, and seven days on lies in 2079, outside the supported dates.
  EXPECT_EQ(NextOccurrence(RuleOf(255, 255, 3), D(28, 12, 2078)), kInvalidDay);
  EXPECT_EQ(NextOccurrence(RuleOf(255, 31, 255), D(31, 1, 1993)), D(3, 3, 1993));
  EXPECT_EQ(NextOccurrence(RuleOf(255, 5, 0), D(31, 1, 1993)), D(28, 3, 1993));
  // A year on from 28 November 1991 is 28 November 1992, and the rule then picks the fourth
  // Thursday of that month, the 26th, so a step can cover less than a full year.
  EXPECT_EQ(NextOccurrence(RuleOf(11, 4, 4), D(28, 11, 1991)), D(26, 11, 1992));
  // The daily and weekly steps are the calendar step of 1 and 7 days on every day.
  for (int n = 0; n <= DayNumber::kLastValid; ++n) {
    DayNumber d{static_cast<uint16_t>(n)};
    ASSERT_EQ(NextOccurrence(RuleOf(255, 255, 255), d), AddDate(d, 1, 0, 0)) << n;
    // The weekly step adds 7 whatever weekday it starts from; landing on the rule's weekday is the
    // job of the first candidate. Near the end of 2078 both sides have to agree on the invalid day
    // too.
    ASSERT_EQ(NextOccurrence(RuleOf(255, 255, 4), d), AddDate(d, 7, 0, 0)) << n;
  }
  // Week numbers beyond 5 leave the month but always move forward and stay in 1900..2078.
  EXPECT_EQ(NextOccurrence(RuleOf(255, 200, 1), D(1, 12, 2078)), kInvalidDay);
  DayNumber d = D(1, 1, 1993);
  for (int i = 0; i < 100; ++i) {
    DayNumber next = NextOccurrence(RuleOf(255, 9, 2), d);
    // Strict progress matters to a loop that steps until it passes an end date: a step returning
    // the same day would keep it from ending.
    ASSERT_LT(d, next);
    d = next;
  }
}

}  // namespace
}  // namespace solmek
