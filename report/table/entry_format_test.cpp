#include "report/table/entry_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace solmek {
namespace {

TEST(EntryFormat, TextWidths) {
  struct Case {
    size_t given;
    size_t dayLength;
    size_t timedLength;
  };
  // 63 lies between the two widths: a day text of that length is neither padded nor cut, while a
  // timed one gains two blanks. 80 is cut to 65 in both.
  const Case cases[] = {{0, 61, 65},  {10, 61, 65}, {61, 61, 65},
                        {63, 63, 65}, {65, 65, 65}, {80, 65, 65}};
  DayNumber d = DayFromDate(7, 5, 1995);
  for (const Case& c : cases) {
    std::string text(c.given, 'x');
    Appointment day = MakeDayEntry(d, 0, text);
    Appointment timed = MakeTimedEntry(d, 9, 30, 0, text);
    ASSERT_EQ(day.text.size(), c.dayLength) << c.given;
    ASSERT_EQ(timed.text.size(), c.timedLength) << c.given;
    // The text's own characters first, up to 65, then blanks.
    size_t kept = std::min<size_t>(c.given, 65);
    for (const Appointment& e : {day, timed}) {
      // A text made up of 'x' alone has no other character to find, so the search gives npos; the
      // min turns that into the text's length, 65 for a given length of 80.
      EXPECT_EQ(std::min(e.text.find_first_not_of('x'), e.text.size()), kept) << c.given;
      EXPECT_EQ(e.text.find_first_not_of(' ', kept), std::string::npos) << c.given;
    }
  }
}

TEST(EntryFormat, KindsStampsAndNotes) {
  DayNumber d = DayFromDate(7, 5, 1995);
  NotesBlock note;
  Appointment day = MakeDayEntry(d, FlagHoliday | FlagNotes, "Holiday", &note);
  EXPECT_EQ(day.kind, KindDay | FlagHoliday | FlagNotes);
  EXPECT_EQ(day.stamp, MakeStamp(d, 0, 0, 0));
  EXPECT_EQ(day.notes, &note);
  Appointment timed = MakeTimedEntry(d, 0, 0, FlagRepeat, "Midnight");
  EXPECT_EQ(timed.kind, KindTimed | FlagRepeat);
  EXPECT_EQ(timed.stamp, MakeStamp(d, 0, 0, 56));
  EXPECT_EQ(timed.notes, nullptr);
  // The day entry sorts before an appointment at 00:00 of its day.
  EXPECT_LT(day.stamp, timed.stamp);
}

TEST(EntryFormat, KeepNotePutsTheSizeInFront) {
  AppointmentTable table;
  const std::vector<uint8_t> body = {'a', '\r', 'b', 0};
  const NotesBlock* kept = KeepNote(table, body);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->bytes, (std::vector<uint8_t>{6, 0, 'a', '\r', 'b', 0}));
  EXPECT_EQ(kept->Size(), 6);
  // A body of 300 bytes: the size takes both bytes.
  const NotesBlock* longer = KeepNote(table, std::vector<uint8_t>(300, 'x'));
  ASSERT_NE(longer, nullptr);
  // 302 is 0x012E, so a size read from the low byte alone would come out as 46.
  EXPECT_EQ(longer->Size(), 302);
  EXPECT_EQ(kept->Size(), 6);  // blocks stay where they are
}

TEST(EntryFormat, KeepNoteGivesNoneWhenMemoryRunsOut) {
  AppointmentTable table;
  const std::vector<uint8_t> body = {'a', 0};
  // Running out shows in two ways: a null from the keeper is handed on as it is, while a thrown
  // bad_alloc is caught inside KeepNote.
  NoteKeeper refuses = [](std::vector<uint8_t>) -> const NotesBlock* { return nullptr; };
  NoteKeeper throws = [](std::vector<uint8_t>) -> const NotesBlock* { throw std::bad_alloc(); };
  EXPECT_EQ(KeepNote(table, body, refuses), nullptr);
  EXPECT_EQ(KeepNote(table, body, throws), nullptr);
  // This keeper passes the block on to the table. The result starts with 4, 0, which shows that
  // the size is already in front when a keeper gets the bytes.
  NoteKeeper seen = [&](std::vector<uint8_t> bytes) { return table.KeepNotes(std::move(bytes)); };
  const NotesBlock* kept = KeepNote(table, body, seen);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->bytes, (std::vector<uint8_t>{4, 0, 'a', 0}));
}

}  // namespace
}  // namespace solmek
