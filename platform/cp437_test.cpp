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
