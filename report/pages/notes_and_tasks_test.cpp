// The notes-and-tasks box: note lines and their limits, remainder lines, task lines, odd note
// blocks and more items than a page's list holds.
#include <gtest/gtest.h>

#include "platform/text.h"
#include "tests/support/report_fixture.h"

namespace solmek::testing {
namespace {

const DayNumber kDay = Day(14, 5, 1995);

// The contents of the lines inside the box of the first page, without the blank lines that
// fill the page.
std::vector<std::string> BoxLines(const std::string& report) {
  std::vector<std::string> lines = Lines(report);
  std::vector<std::string> box;
  size_t i = 0;
  while (i < lines.size() && lines[i].find(" N O T E S ") == std::string::npos) ++i;
  auto bottom = [](const std::string& l) {
    return l.size() == 79 &&
           (l.substr(1, 77) == std::string(77, '_') || l.substr(1, 77) == std::string(77, '-'));
  };
  for (++i; i < lines.size() && !bottom(lines[i]); ++i) {
    box.push_back(lines[i].substr(1, 77));
  }
  while (!box.empty() && box.back() == std::string(77, ' ')) box.pop_back();
  return box;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::vector<std::string> Trimmed(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) out.push_back(Trimmed(l));
  return out;
}

// Pages of a report, split at the form feeds.
std::vector<std::string> Pages(const std::string& report) {
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t at = report.find('\f'); at != std::string::npos; at = report.find('\f', start)) {
    pages.push_back(report.substr(start, at - start));
    start = at + 1;
  }
  return pages;
}

TEST(NotesBox, NoteLongerThanNoteLimitIsCutSilently) {
  ReportFixture f;
  f.Daily(kDay, kDay);
  f.settings.noteLimit = 3;
  f.build.Timed(kDay, 9, 0, "Dentist", 0, {"one", "two", "three", "four", "five"});
  f.Finish();
  EXPECT_EQ(
      Trimmed(BoxLines(f.Write())),
      (std::vector<std::string>{"05/14 09:00a one", "             two", "             three"}));
}

TEST(NotesBox, NoteCutByThePageEndsWithTheRemainderLine) {
  // A daily body is 30 lines and the box header 3 more: with PageLength 38 the note lines
  // may use lines 34 to 36; line 37 carries the remainder line, line 38 the bottom border.
  ReportFixture f;
  f.Daily(kDay, kDay);
  f.settings.pageLength = 38;
  f.build.Timed(kDay, 9, 0, "Dentist", 0, {"one", "two", "three", "four", "five", "six"})
      .Timed(kDay, 10, 0, "Later", 0, {"never shown"});
  f.Finish();
  std::string report = f.Write();
  EXPECT_EQ(Trimmed(BoxLines(report)),
            (std::vector<std::string>{"05/14 09:00a one", "             two", "             three",
                                      " >> (Remainder of Note(s) Not Shown)"}));
  EXPECT_EQ(Lines(Pages(report)[0]).size(), 38u);
}

TEST(NotesBox, NoteOfExactlyTheLinesLeftEndsOnTheRemainderLine) {
  // Four lines with four left: the fourth falls on line PageLength - 1 and is replaced.
  ReportFixture f;
  f.Daily(kDay, kDay);
  f.settings.pageLength = 38;
  f.build.Timed(kDay, 9, 0, "Dentist", 0, {"one", "two", "three", "four"});
  f.Finish();
  std::vector<std::string> box = Trimmed(BoxLines(f.Write()));
  ASSERT_EQ(box.size(), 4u);
  EXPECT_EQ(box[3], " >> (Remainder of Note(s) Not Shown)");
}

TEST(NotesBox, TaskThatWouldNotFitGivesTheTaskRemainderLine) {
  ReportFixture f;
  f.Daily(kDay, kDay);
  f.settings.pageLength = 36;
  f.build.Task(kDay, "First", "A").Task(kDay, "Second", "B").Task(kDay, "Third", "C");
  f.Finish();
  std::string report = f.Write();
  std::vector<std::string> box = Trimmed(BoxLines(report));
  ASSERT_EQ(box.size(), 2u);
  EXPECT_EQ(box[0], "05/14 Task Due: First                                            A");
  EXPECT_EQ(box[1], ">>> (Remainder of Tasks / Note(s) Not Shown)");
  EXPECT_EQ(Lines(Pages(report)[0]).size(), 36u);
}

TEST(NotesBox, NoteLinesShowSixtyFourCharactersAndOddBodies) {
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    std::vector<std::string> expected;
  } cases[] = {
      {"long line cut at 64",
       NoteBytes({std::string(70, 'x')}),
       {"05/14 09:00a " + std::string(64, 'x')}},
      {"no carriage return: one line", NoteBytes({"just one"}), {"05/14 09:00a just one"}},
      {"ends in CR LF NUL: empty last line",
       NoteBytes({"first", ""}),
       {"05/14 09:00a first", "", "05/14 10:00a next"}},
      {"size below 4: one empty line", {3, 0, 0}, {"05/14 09:00a", "05/14 10:00a next"}},
      {"size 2: one empty line", {2, 0}, {"05/14 09:00a", "05/14 10:00a next"}},
      {"size field beyond the bytes: read only what is there",
       {200, 0, 'a', 'b', 0},
       {"05/14 09:00a ab"}},
      // The byte after each carriage return is skipped as the line feed of a pair, so the
      // "b" is lost; the empty line between the two returns shows nothing.
      {"two carriage returns in a row",
       {9, 0, 'a', 13, 13, 'b', 13, 10, 0},
       {"05/14 09:00a a", "", "", "", "05/14 10:00a next"}},
      {"no NUL: the line ends with the block", {5, 0, 'a', 'b', 'c'}, {"05/14 09:00a abc"}},
  };
  for (const Case& c : cases) {
    ReportFixture f;
    f.Daily(kDay, kDay);
    f.build.Timed(kDay, 9, 0, "Dentist").RawNote(c.block);
    f.build.Timed(kDay, 10, 0, "Next", 0, {"next"});
    f.Finish();
    std::vector<std::string> expected = c.expected;
    if (!expected.back().ends_with("next")) expected.push_back("05/14 10:00a next");
    EXPECT_EQ(Trimmed(BoxLines(f.Write())), expected) << c.name;
  }
}

TEST(NotesBox, TwentyFourHourTimesAndTheBannerNote) {
  ReportFixture f;
  f.Daily(kDay, kDay);
  f.settings.timeFormat = 0;
  f.build.DayText(kDay, "Mother's Day", 0, {"Flowers"})
      .Timed(kDay, 13, 30, "Lunch", 0, {"Harbour"});
  f.Finish();
  EXPECT_EQ(Trimmed(BoxLines(f.Write())),
            (std::vector<std::string>{"05/14 Title  Flowers", "05/14 13:30  Harbour"}));
}

TEST(NotesBox, AppointmentWithoutLoadedNoteWritesNothing) {
  ReportFixture f;
  f.Daily(kDay, kDay);
  f.build.Timed(kDay, 9, 0, "Dentist", FlagNotes);
  f.Finish();
  EXPECT_TRUE(BoxLines(f.Write()).empty());
}

TEST(NotesBox, MoreItemsThanTheListHoldsEndWithTheRemainderLine) {
  // 60 past-due tasks on the first page: the list keeps 50, the box says that more exist.
  ReportFixture f;
  f.Daily(kDay, kDay);
  f.settings.pageLength = 200;
  for (int i = 0; i < 60; ++i)
    f.build.Task(AddDays(Day(1, 3, 1995), i), "Task " + std::to_string(i), "x");
  f.Finish();
  std::string report = f.Write();
  std::vector<std::string> box = Trimmed(BoxLines(report));
  ASSERT_EQ(box.size(), 51u);
  EXPECT_TRUE(box[0].starts_with("03/01 PAST DUE: Task 0 ")) << box[0];
  EXPECT_TRUE(box[49].starts_with("04/19 PAST DUE: Task 49 ")) << box[49];
  EXPECT_EQ(box[50], ">>> (Remainder of Tasks / Note(s) Not Shown)");
  EXPECT_EQ(Lines(Pages(report)[0]).size(), 200u);
}

TEST(NotesBox, NotesOnWeeklyAndMonthlyPagesTakeItemsOneToTwentyFour) {
  for (ReportKind kind : {ReportKind::kWeekly, ReportKind::kMonthly}) {
    ReportFixture f;
    if (kind == ReportKind::kWeekly) {
      f.Weekly(kDay, 1);
    } else {
      f.Monthly(Day(1, 5, 1995), Day(31, 5, 1995));
    }
    f.settings.pageLength = 200;
    for (int i = 0; i < 30; ++i) {
      f.build.Timed(Day(10, 5, 1995), 8, i, "Visit", 0, {"note " + std::to_string(i)});
    }
    f.build.Task(Day(12, 5, 1995), "After the notes", "x");
    f.Finish();
    std::vector<std::string> box = Trimmed(BoxLines(f.Write()));
    ASSERT_EQ(box.size(), 25u);
    EXPECT_EQ(box[23], "05/10 08:23a note 23");
    EXPECT_TRUE(box[24].starts_with("05/12 Task Due: After the notes")) << box[24];
  }
}

// A note line holding a line feed, form feed or escape (anything but the CR that ends it)
// prints them as blanks: the box line stays 79 wide and the page does not end early.
TEST(NotesBox, LayoutControlsInsideANoteLineBecomeBlanks) {
  ReportFixture f;
  f.Daily(kDay, kDay);
  f.build.Timed(kDay, 9, 0, "Dentist", 0, {"one\ftwo", "three\nfour\x1b"});
  f.Finish();
  std::string report = f.Write();
  EXPECT_EQ(Trimmed(BoxLines(report)),
            (std::vector<std::string>{"05/14 09:00a one two", "             three four"}));
  ASSERT_EQ(Pages(report).size(), 1u);
  EXPECT_EQ(Lines(Pages(report)[0]).size(), 59u);
}

TEST(NotesBox, PageWithoutItemsIsFilledToPageLength) {
  for (int length : {59, 40, 66}) {
    ReportFixture f;
    f.Daily(kDay, AddDays(kDay, 1));
    f.settings.pageLength = static_cast<int16_t>(length);
    f.Finish();
    std::string report = f.Write();
    std::vector<std::string> pages = Pages(report);
    ASSERT_EQ(pages.size(), 2u);
    for (const std::string& page : pages) {
      std::vector<std::string> lines = Lines(page);
      ASSERT_EQ(lines.size(), static_cast<size_t>(length));
      EXPECT_EQ(lines[30], "");
      EXPECT_EQ(lines[31], "");
      EXPECT_EQ(lines[static_cast<size_t>(length - 1)], "|" + std::string(77, '_') + "|");
    }
    EXPECT_EQ(report.back(), '\f');
  }
}

}  // namespace
}  // namespace solmek::testing
