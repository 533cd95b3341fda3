/*
 * Checks that calendar copies survive a round trip through disk, and that damaged or oversized
 * input is handled when copies are parsed from strings. The disk test works in a fresh temporary
 * folder, writes a copy, inspects the modes of what was made, reads it back and then overwrites
 * it. The parsing tests need no folder and hand their text straight to ParseCopy.
 */
#include "report/net/calendar_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "report/net/calendar_document.h"

namespace solmek {
namespace {

// Gives each test its own root folder, so nothing left by another run can be read as a copy.
class CalendarCopyFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/copy_test_XXXXXX";
    // mkdtemp fills in the X's in place and returns a pointer into `pattern`, so the path is
    // copied into root_ before `pattern` goes.
    root_ = mkdtemp(pattern.data());
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::string root_;
};

TEST_F(CalendarCopyFolder, WrittenPrivatelyAndReadBack) {
  // Neither level exists yet, so the write has to make both, and the modes of both are checked
  // below.
  const std::string folder = root_ + "/cache/solmek";
  CalendarCopy copy{.url = "https://alice@cal.example/dav/work/",
                    .fetchedAt = 1797000000,
                    .displayName = "Work",
                    .whole = false,
                    .beginDate = DayFromDate(14, 12, 2026),
                    .endDate = DayFromDate(20, 12, 2026),
                    .document = "BEGIN:VCALENDAR\r\n\r\nEND:VCALENDAR\r\n"};
  ASSERT_TRUE(WriteCalendarCopy(folder, copy));
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((root_ + "/cache").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(CopyPath(folder, copy.url).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Nothing but the copy is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);

  auto back = ReadCalendarCopy(folder, copy.url);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->url, copy.url);
  EXPECT_EQ(back->fetchedAt, copy.fetchedAt);
  EXPECT_EQ(back->displayName, "Work");
  EXPECT_FALSE(back->whole);
  EXPECT_EQ(back->document, copy.document);
  // The copy holds days 14 to 20: 15 to 20 lies inside, 21 runs past the end and 13 starts too
  // early.
  EXPECT_TRUE(back->Covers(DayFromDate(15, 12, 2026), DayFromDate(20, 12, 2026)));
  EXPECT_FALSE(back->Covers(DayFromDate(15, 12, 2026), DayFromDate(21, 12, 2026)));
  EXPECT_FALSE(back->Covers(DayFromDate(13, 12, 2026), DayFromDate(14, 12, 2026)));

  // Another URL has no copy, and a second write replaces the first.
  EXPECT_FALSE(ReadCalendarCopy(folder, "https://cal.example/dav/work/").has_value());
  copy.document = "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";
  // The dates of the first write stay set; `whole` alone makes Covers accept 2000 to 2070.
  copy.whole = true;
  ASSERT_TRUE(WriteCalendarCopy(folder, copy));
  back = ReadCalendarCopy(folder, copy.url);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->document, copy.document);
  EXPECT_TRUE(back->Covers(DayFromDate(1, 1, 2000), DayFromDate(1, 1, 2070)));
}

// A copy's name is the name a fetch gives: a copy written by another program (or planted)
// with a name of megabytes is read back with the name kept by its end.
TEST(CalendarCopy, ALongNameIsKeptByItsEnd) {
  const std::string name = std::string(3'000'000, 'n') + "\x1B[2J Work";
  auto copy = ParseCopy("SOLMEK CALENDAR COPY 1\nurl a\nfetched 1\nname " + name +
                        "\nrange whole\n\nBEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
  ASSERT_TRUE(copy.has_value());
  // The escape character becomes a blank, so the tail " [2J Work" takes 9 columns and leaves 256 -
  // 9 = 247 for the n's.
  EXPECT_EQ(copy->displayName, std::string(kNameColumnLimit - 9, 'n') + " [2J Work");
}

TEST(CalendarCopy, DamagedCopiesAreNone) {
  CalendarCopy copy{.url = "https://cal.example/a.ics", .fetchedAt = 5, .document = "B"};
  std::string good = SerializeCopy(copy);
  ASSERT_TRUE(ParseCopy(good).has_value());
  // Cut anywhere inside the header: never a copy.
  for (size_t n = 0; n < good.find("\n\n") + 2; ++n) {
    // The longest cut lacks just the second newline of the empty line that ends the header.
    EXPECT_FALSE(ParseCopy(good.substr(0, n)).has_value()) << n;
  }
  // Each text spoils one header line: the version, a time that is no number, a range with a single
  // day.
  for (const char* bad : {"SOLMEK CALENDAR COPY 2\nurl a\nfetched 1\nname \nrange whole\n\n",
                          "SOLMEK CALENDAR COPY 1\nurl a\nfetched x\nname \nrange whole\n\n",
                          "SOLMEK CALENDAR COPY 1\nurl a\nfetched 1\nname \nrange 5\n\n"}) {
    EXPECT_FALSE(ParseCopy(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace solmek
