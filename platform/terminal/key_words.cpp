// Key words of typed characters and function keys.
#include "platform/terminal/key_words.h"

#include <cstdint>

#include "platform/cp437.h"

namespace solmek {
namespace {

// Scan codes of the printable ASCII characters 0x20..0x7E on a US keyboard; a shifted
// character has the scan code of its key.
constexpr uint8_t kScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  // space ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 - 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A - G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H - O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P - W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a - g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h - o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p - w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

// Scan code 0x1E with character 0x61 gives 0x1E61. The code must fit in 8 bits, or it would spill
// into the scan code.
constexpr KeyWord Word(unsigned scan, unsigned code) {
  return KeyWord{static_cast<uint16_t>((scan << 8) | code)};
}

}  // namespace

// Printable ASCII is its own code; other characters are looked up by searching the glyph table.
// The lowest byte wins if two share a glyph, and the result may be below 0x20, since those bytes
// have glyphs as well.
int Cp437Code(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
  for (int b = 0; b < 256; ++b) {
    if (b >= 0x20 && b < 0x7F) continue;
    if (Cp437Glyph(static_cast<unsigned char>(b)) == c) return b;
  }
  return -1;
}

KeyWord CharKeyWord(char32_t c) {
  // These cases must come before the Ctrl range below: Backspace, Tab, LF and CR are 8, 9, 10 and
  // 13, and would otherwise come out as Ctrl with H, I, J and M.
  switch (c) {
    case '\r':
    case '\n':
      return kKeyEnter;
    case '\t':
      return kKeyTab;
    case 0x08:
    case 0x7F:
      return kKeyBackspace;
    case 0x1B:
      return kKeyEsc;
    default:
      break;
  }
  // The bounds match the table: 0x20 to 0x7E become indexes 0 to 94.
  if (c >= 0x20 && c < 0x7F) return Word(kScan[c - 0x20], static_cast<unsigned>(c));
  // Ctrl-C arrives as 3, takes index 67, the entry of "c" (0x2E), and gives 0x2E03.
  if (c >= 1 && c <= 26) return Word(kScan['a' - 0x20 + (c - 1)], static_cast<unsigned>(c));
  // The limit of 0x80 keeps the remaining control characters, 0 and 0x1C to 0x1F, away from the
  // glyph search, so they stay unknown.
  int code = c >= 0x80 ? Cp437Code(c) : -1;
  if (code < 0) return kKeyUnknown;
  return Word(0, static_cast<unsigned>(code));
}

KeyWord AltKeyWord(char32_t c) {
  // Both cases give one word. The zero low byte keeps Alt-P (0x1900) apart from a typed p
  // (0x1970).
  if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  if (c >= 'a' && c <= 'z') return Word(kScan[c - 0x20], 0);
  // Alt with the top-row digits 1..9, 0 gives scan codes 0x78..0x81.
  if (c >= '1' && c <= '9') return Word(0x78 + (c - '1'), 0);
  if (c == '0') return Word(0x81, 0);
  return kKeyUnknown;
}

KeyWord FunctionKeyWord(int n) {
  // F1 to F10 have consecutive scan codes, so F10 is 0x3B + 9 = 0x44; F11 and F12 lie outside that
  // run.
  if (n >= 1 && n <= 10) return Word(0x3B + static_cast<unsigned>(n - 1), 0);
  if (n == 11) return Word(0x85, 0);
  if (n == 12) return Word(0x86, 0);
  return kKeyUnknown;
}

KeyWord SequenceKeyWord(std::string_view sequence) {
  struct Known {
    const char* sequence;
    KeyWord key;
  };
  static const Known kKnown[] = {
      {"[A", kKeyUp},
      {"[B", kKeyDown},
      {"[C", kKeyRight},
      {"[D", kKeyLeft},
      {"OA", kKeyUp},
      {"OB", kKeyDown},
      {"OC", kKeyRight},
      {"OD", kKeyLeft},
      {"[H", kKeyHome},
      {"[F", kKeyEnd},
      {"OH", kKeyHome},
      {"OF", kKeyEnd},
      {"[1~", kKeyHome},
      {"[7~", kKeyHome},
      {"[4~", kKeyEnd},
      {"[8~", kKeyEnd},
      {"[2~", kKeyInsert},
      {"[3~", kKeyDelete},
      {"[5~", kKeyPgUp},
      {"[6~", kKeyPgDn},
      {"[Z", kKeyShiftTab},
      {"OM", kKeyEnter},
      {"OP", kKeyF1},
      {"OQ", kKeyF2},
      {"OR", FunctionKeyWord(3)},
      {"OS", FunctionKeyWord(4)},
      {"[11~", kKeyF1},
      {"[12~", kKeyF2},
      {"[13~", FunctionKeyWord(3)},
      {"[14~", FunctionKeyWord(4)},
      {"[15~", FunctionKeyWord(5)},
      {"[17~", FunctionKeyWord(6)},
      {"[18~", FunctionKeyWord(7)},
      {"[19~", FunctionKeyWord(8)},
      {"[20~", FunctionKeyWord(9)},
      {"[21~", kKeyF10},
      {"[23~", FunctionKeyWord(11)},
      {"[24~", FunctionKeyWord(12)},
  };
  for (const Known& k : kKnown) {
    // The whole sequence must match, so "[1;5C" is not taken for "[C"; a form with modifiers needs
    // an entry of its own.
    if (sequence == k.sequence) return k.key;
  }
  return kKeyUnknown;
}

}  // namespace solmek
