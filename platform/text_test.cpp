// Word wrap and insertion, as the weekly grid uses them.
#include "platform/text.h"

#include <gtest/gtest.h>

namespace solmek {
namespace {

TEST(WrapFirstLine, Cases) {
  struct Case {
    std::string text;
    size_t margin;
    std::string line;  // before padding
  } cases[] = {
      {"Staff meeting in room 4", 29, "Staff meeting in room 4"},
      {"Budget review with the finance team", 29, "Budget review with the"},
      {"Company anniversary celebration", 25, "Company anniversary"},
      // Padded texts: the blanks after the margin end the line at the last word.
      {"Staff meeting in room 4" + std::string(42, ' '), 29, "Staff meeting in room 4"},
      // A word that ends exactly at the margin stays on the line.
      {std::string(29, 'a') + " b", 29, std::string(29, 'a')},
      {"abc " + std::string(25, 'd') + " e", 29, "abc " + std::string(25, 'd')},
      // The blank falls on the margin itself.
      {std::string(28, 'a') + " bcd", 29, std::string(28, 'a')},
      // A first word longer than the margin is cut there.
      {std::string(40, 'x') + " y", 29, std::string(29, 'x')},
      {std::string(40, 'x'), 29, std::string(29, 'x')},
      {"   " + std::string(40, 'x'), 29, "   " + std::string(26, 'x')},
      {"", 25, ""},
      {"short", 25, "short"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapFirstLine(c.text, c.margin), PadRight(c.line, c.margin)) << c.text;
  }
}

TEST(BlankLayoutControls, OnlyBytesThatMoveThePrintPosition) {
  EXPECT_EQ(BlankLayoutControls(std::string_view("a\bb\tc\nd\ve\ff\rg\x1bh", 15)),
            "a b c d e f g h");
  // Other control bytes are CP437 glyphs and stay; so do NUL and the upper half.
  std::string kept("\x01\x07\x0e\x1a\x1f\x7f\xb3\xff", 8);
  kept.push_back('\0');
  EXPECT_EQ(BlankLayoutControls(kept), kept);
}

TEST(NoCase, LettersOfEitherCaseAlike) {
  struct Case {
    std::string_view text, prefix;
    bool starts, same;
  } cases[] = {
      {"WebCal://x", "webcal://", true, false},
      {"https://", "HTTPS://", true, true},
      {"http", "http://", false, false},
      {"TZID", "tzid", true, true},
      {"\xC3\xA9", "\xC3\x89", false, false},  // only ASCII letters fold
      {"", "", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartsWithNoCase(c.text, c.prefix), c.starts) << c.text;
    EXPECT_EQ(SameNoCase(c.text, c.prefix), c.same) << c.text;
  }
}

TEST(InsertAt, CutsToTheMaximumLength) {
  EXPECT_EQ(InsertAt("Mon 05/08      ", 11, "Holiday", 15), "Mon 05/08 Holid");
  EXPECT_EQ(InsertAt("abc", 10, "de", 10), "abcde");
  EXPECT_EQ(InsertAt("abc", 1, "x", 3), "xab");
  EXPECT_EQ(InsertAt(" 7        |", 4, "Memorial Day", 11), " 7 Memorial");
}

}  // namespace
}  // namespace solmek
