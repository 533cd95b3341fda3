// The calendar name of the header line: shown whole when it fits its 41 columns, else its end
// behind "...", whatever its length or script.
#include "report/pages/page_frame.h"

#include <gtest/gtest.h>

#include <string>

namespace solmek {
namespace {

// The room of the name in the header line.
constexpr size_t kRoom = 41;

std::string Times(size_t count, const std::string& piece) {
  std::string out;
  out.reserve(count * piece.size());
  for (size_t i = 0; i < count; ++i) out += piece;
  return out;
}

// Letters running through the alphabet, so that an end taken from the wrong place differs.
std::string Letters(size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += static_cast<char>('a' + i % 26);
  return out;
}

TEST(ShortenedName, FitsTheRoomFromTheFront) {
  const std::string wide = "日";             // 2 columns, 3 bytes
  const std::string precomposed = "\u00E9";  // é: 1 column, 2 bytes
  const std::string decomposed = "e\u0301";  // e and a combining acute: 1 column, 1 cluster
  struct Case {
    std::string name;
    size_t room;
    std::string shown;
  } cases[] = {
      {"", kRoom, ""},
      {"PERSONAL.APP", kRoom, "PERSONAL.APP"},
      // An exact fit is shown whole; one column more and the front gives way.
      {Letters(41), kRoom, Letters(41)},
      {Letters(42), kRoom, "..." + Letters(42).substr(4)},
      {"/home/alice/calendars/2026/the-whole-family.APP", kRoom,
       "...ce/calendars/2026/the-whole-family.APP"},
      {Letters(10), 10, Letters(10)},
      {Letters(11), 10, "..." + Letters(11).substr(4)},
      // Two-byte characters are counted as the columns they take.
      {"a" + Times(40, precomposed), kRoom, "a" + Times(40, precomposed)},
      {"ab" + Times(40, precomposed), kRoom, "..." + Times(38, precomposed)},
      {"Календарь.APP", kRoom, "Календарь.APP"},
      // Wide characters: an exact fit, the end that fits, and a blank where half of one would.
      {"x" + Times(20, wide), kRoom, "x" + Times(20, wide)},
      {"xy" + Times(20, wide), kRoom, "..." + Times(19, wide)},
      {Times(30, wide), 40, "... " + Times(18, wide)},
      // A base letter keeps its combining mark.
      {Times(50, decomposed), kRoom, "..." + Times(38, decomposed)},
      {Times(50, "x") + "e" + Times(3, "\u0301"), kRoom,
       "..." + Times(37, "x") + "e" + Times(3, "\u0301")},
      // A broken byte shows as one "?" and takes one column.
      {Times(50, "\xFF"), kRoom, "..." + Times(38, "\xFF")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortenedName(c.name, c.room), c.shown) << c.name;
  }
}

// Names of several megabytes (a calendar's name as a server gives it) are shortened in one
// walk: each took many minutes when every end was measured anew.
TEST(ShortenedName, MegabyteNamesAreShortenedInOneWalk) {
  const std::string ascii = Letters(4'000'000) + "/PERSONAL.APP";
  EXPECT_EQ(ShortenedName(ascii, kRoom), "..." + ascii.substr(ascii.size() - 38));

  const std::string wide = Times(1'000'000, "日") + "end";
  EXPECT_EQ(ShortenedName(wide, kRoom), "... " + Times(17, "日") + "end");

  const std::string marks = Times(1'000'000, "e\u0301");
  EXPECT_EQ(ShortenedName(marks, kRoom), "..." + Times(38, "e\u0301"));
}

}  // namespace
}  // namespace solmek
