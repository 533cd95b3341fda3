// Key words of typed characters, Alt combinations and function keys.
#include "platform/terminal/key_words.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace solmek {
namespace {

// The expected words are written as numbers, so a changed constant in the header cannot hide a
// changed result. Pairs such as "/" and "?" share a scan code and differ only in the low byte.
TEST(KeyWords, CharactersAsThePcKeyboardGivesThem) {
  struct Case {
    char32_t c;
    uint16_t word;
  };
  const Case cases[] = {
      {'a', 0x1E61},       {'A', 0x1E41},  {'p', 0x1970},  {'z', 0x2C7A},  {'1', 0x0231},
      {'0', 0x0B30},       {'!', 0x0221},  {' ', 0x3920},  {'/', 0x352F},  {'?', 0x353F},
      {'~', 0x297E},       {'\r', 0x1C0D}, {'\n', 0x1C0D}, {'\t', 0x0F09}, {0x7F, 0x0E08},
      {0x08, 0x0E08},      {0x1B, 0x011B}, {0x03, 0x2E03},  // Ctrl-C
      {U'\u00E9', 0x0082},                                  // é is CP437 0x82
      {U'\u2550', 0x00CD},                                  // a line-drawing character
      {U'\u4E00', 0x0000},                                  // nothing in CP437
  };
  for (const Case& k : cases) {
    // The cast makes a failure print the character's number; C++20 streams do not accept a
    // char32_t.
    EXPECT_EQ(CharKeyWord(k.c).value, k.word) << static_cast<uint32_t>(k.c);
  }
}

TEST(KeyWords, AltAndFunctionKeys) {
  EXPECT_EQ(AltKeyWord('p'), kKeyAltP);
  EXPECT_EQ(AltKeyWord('P'), kKeyAltP);
  EXPECT_EQ(AltKeyWord('x').value, 0x2D00);
  EXPECT_EQ(AltKeyWord('1').value, 0x7800);
  EXPECT_EQ(AltKeyWord('0').value, 0x8100);
  EXPECT_EQ(AltKeyWord('['), kKeyUnknown);
  EXPECT_EQ(FunctionKeyWord(1), kKeyF1);
  EXPECT_EQ(FunctionKeyWord(2), kKeyF2);
  EXPECT_EQ(FunctionKeyWord(10), kKeyF10);
  EXPECT_EQ(FunctionKeyWord(12).value, 0x8600);
  // 13 is the first number past the range.
  EXPECT_EQ(FunctionKeyWord(13), kKeyUnknown);
}

// Going from byte to glyph and back also shows that no two of the tested bytes share a glyph: the
// search returns the lowest match, so the higher byte of such a pair would fail.
TEST(KeyWords, Cp437CodeIsTheInverseOfTheGlyphTable) {
  for (int b = 1; b < 256; ++b) {
    if (b == 0x20 || b == 0xFF) continue;  // blank and no-break space share no glyph
    EXPECT_EQ(Cp437Code(Cp437Glyph(static_cast<unsigned char>(b))), b) << b;
  }
}

}  // namespace
}  // namespace solmek
