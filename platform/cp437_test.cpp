#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace solmek {
namespace {

TEST(Cp437, FromUtf8) {
  struct Case {
    std::string_view utf8;
    std::string_view cp437;
  } cases[] = {
      {"Plain text 123 ~", "Plain text 123 ~"},
      {"\xC3\xA9t\xC3\xA9 \xC3\x9F \xC2\xBD \xCE\xB1", "\x82t\x82 \xE1 \xAB \xE0"},
      {"\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xE2\x96\x88", "\xC9\xCD\xBB \xDB"},
      {"\xC2\xA0", "\xFF"},                      // no-break space, the last byte of the table
      {"\xE2\x82\xAC \xF0\x9F\x8E\x89", "? ?"},  // characters the code page lacks
      {"a\tb\x01"
       "c\x7F"
       "d\x0C",
       "a b?c?d?"},                                     // no control byte comes out
      {"\xE2\x98\xBA \xC2\x85", "? ?"},                 // glyphs of control bytes stay out too
      {"\xC3", "?"},                                    // cut short
      {"\xC3(x", "?(x"},                                // a lead byte without its follower
      {"\xC0\xAF \xED\xA0\x80 \xF8\x88", "?? ??? ??"},  // overlong, surrogate, no such lead
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

TEST(Cp437, EveryUpperGlyphComesBack) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    std::string utf8;
    AppendUtf8(utf8, Cp437Glyph(static_cast<unsigned char>(b)));
    EXPECT_EQ(Utf8ToCp437(utf8), std::string(1, static_cast<char>(b))) << b;
  }
}

}  // namespace
}  // namespace solmek

namespace solmek {
namespace {

// A CP437 file's text decoded and encoded again gives its bytes back, every one of them but
// NUL (texts end there); the UTF-8 channels show the control bytes as their glyphs.
TEST(Cp437Text, FileBytesComeBackFromTheirCharacters) {
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  std::string text = Cp437TextToUtf8(bytes);
  EXPECT_EQ(EncodeCp437(text), bytes);
  EXPECT_EQ(ShowControlGlyphs(Cp437TextToUtf8("\x01\x7F\xB3")), "\u263A\u2302\u2502");
  EXPECT_EQ(ShowControlGlyphs("a\r\n\fb"), "a\r\n\fb");
  EXPECT_EQ(ShowControlGlyphs("\xC3("), "?(");
}

TEST(Cp437Text, EncodingGivesAQuestionMarkPerColumn) {
  struct Case {
    std::string_view utf8;
    std::string_view cp437;
  } cases[] = {
      {"Zo\u00EB caf\u00E9", "Zo\x89 caf\x82"},
      {"\u0412\u0441", "??"},               // Cyrillic: one column each
      {"\u65E5\u672C", "????"},             // wide: two each
      {"\U0001F389.", "??."},               // emoji
      {"e\u0301", "e"},                     // the combining mark takes no column: dropped
      {"\u03A9\u03B1\u03B2", "\xEA\xE0?"},  // Greek: what CP437 has, and beta it lacks
      {"\xFF", "?"},                        // broken UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeCp437(c.utf8), c.cp437) << c.utf8;
}

// ASCII is passed eight bytes at a time: a character above it is found wherever it lies in
// or after such a run, also as the last byte or cut short at the end.
TEST(Cp437Text, EncodingFindsEveryCharacterAfterAnAsciiRun) {
  for (size_t before = 0; before <= 17; ++before) {
    for (size_t after = 0; after <= 9; ++after) {
      const std::string left(before, 'a');
      const std::string right(after, 'b');
      EXPECT_EQ(EncodeCp437(left + "\u2550" + right), left + "\xCD" + right) << before;
      EXPECT_EQ(EncodeCp437(left + "\xC3"), left + "?") << before;
    }
  }
}

TEST(Cp437Text, IcalendarTextsKeepTheirCharacters) {
  EXPECT_EQ(CleanUtf8Text("Zo\u00EB\t\u65E5 \U0001F389"), "Zo\u00EB \u65E5 \U0001F389");
  EXPECT_EQ(CleanUtf8Text("a\x01"
                          "b\x7F"
                          "c\u0085d\xC3"),
            "a?b?c?d?");
}

}  // namespace
}  // namespace solmek
