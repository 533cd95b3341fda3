// The CP437 glyph table.
#include "platform/cp437.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/columns.h"

namespace solmek {
namespace {

// Converts text between CP437 bytes and UTF-8 in both directions and filters UTF-8 for report and
// console output. Decoding indexes the two glyph tables by byte, with 0x7F handled apart; encoding
// looks characters up in the upper table in reverse. The functions that read UTF-8 share one loop:
// NextCodePoint moves the position past what it read and gives a negative value for a broken
// sequence, and each function then decides what to copy or replace.
constexpr char32_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00-07
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08-0F
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10-17
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18-1F
};

// Indexed by byte minus 0x80. The values are all different, so a reverse search has at most one
// match, and none is below 0xA0, which lets the reverse lookups turn smaller characters away
// early.
constexpr char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

}  // namespace

char32_t Cp437Glyph(unsigned char byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte == 0x7F) return 0x2302;
  if (byte >= 0x80) return kHigh[byte - 0x80];
  return byte;
}

// The lead byte holds the top bits and each further byte the next six: 0x2551 becomes E2 95 91.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  // Both tables stay below 0x10000, so three bytes is the longest a glyph gets and the string
  // never has to grow.
  out.reserve(text.size() * 3);
  for (char ch : text) AppendUtf8(out, Cp437Glyph(static_cast<unsigned char>(ch)));
  return out;
}

namespace {

// A negative code from a broken sequence fails every test and ends as "?", as control characters
// do.
char Cp437Byte(int32_t c) {
  if (c == '\t') return ' ';
  if (c >= 0x20 && c < 0x7F) return static_cast<char>(c);
  if (c >= 0xA0) {
    for (int i = 0; i < 128; ++i) {
      if (kHigh[i] == static_cast<char32_t>(c)) return static_cast<char>(0x80 + i);
    }
  }
  return '?';
}

// The upper-half bytes by character: Latin-1 and the box-drawing block (most of every
// page's frame) looked up directly, the few others searched.
struct UpperHalfTable {
  // Indexed by the character itself. 0 can mean "no byte" because stored bytes start at 0x80.
  std::array<unsigned char, 0x100> latin{};
  // Indexed by the character's offset from 0x2500: 0x2551 is stored at 0x51 as 0xBA.
  std::array<unsigned char, 0x100> box{};
  UpperHalfTable() {
    for (int i = 0; i < 128; ++i) {
      char32_t c = kHigh[i];
      if (c < 0x100) latin[c] = static_cast<unsigned char>(0x80 + i);
      if (c >= 0x2500 && c < 0x2600) box[c - 0x2500] = static_cast<unsigned char>(0x80 + i);
    }
  }
};

// The upper-half byte of a character, or 0 when CP437 has none for it.
char UpperHalfByte(int32_t c) {
  // Built on the first call, then only read.
  static const UpperHalfTable table;
  // Also keeps negative codes away from the array indexes below.
  if (c < 0xA0) return 0;
  if (c < 0x100) return static_cast<char>(table.latin[static_cast<size_t>(c)]);
  if (c >= 0x2500 && c < 0x2600)
    return static_cast<char>(table.box[static_cast<size_t>(c - 0x2500)]);
  for (int i = 0; i < 128; ++i) {
    if (kHigh[i] == static_cast<char32_t>(c)) return static_cast<char>(0x80 + i);
  }
  return 0;
}

// Negative codes count as controls here too, so a caller that treats broken sequences differently
// must test for them first.
bool IsControl(int32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

}  // namespace

bool IsCp437Glyph(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return true;
  // 0x2302 is the glyph of byte 0x7F and stands in neither table.
  if (c == 0x2302 || UpperHalfByte(static_cast<int32_t>(c)) != 0) return true;
  for (char32_t low : kLow) {
    if (low == c) return true;
  }
  return false;
}

std::string Cp437TextToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char ch : cp437) {
    // Where char is signed, upper-half bytes would be negative and pass the ASCII test without
    // this cast.
    auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x80) {
      out += ch;
    } else {
      AppendUtf8(out, kHigh[byte - 0x80]);
    }
  }
  return out;
}

std::string EncodeCp437(std::string_view utf8) {
  std::string out;
  AppendCp437(out, utf8);
  return out;
}

void AppendCp437(std::string& out, std::string_view utf8) {
  out.reserve(out.size() + utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    // A run of ASCII passes as it is; it is found eight bytes at a time.
    size_t ascii = at;
    while (ascii + 8 <= utf8.size()) {
      uint64_t word = 0;
      std::memcpy(&word, utf8.data() + ascii, sizeof word);
      // The mask holds the top bit of each of the eight bytes, so byte order does not matter. On a
      // hit the byte loop below finds the exact place: with ten ASCII bytes before an accented
      // letter, one word passes and the loop adds the last two.
      if ((word & 0x8080808080808080U) != 0) break;
      ascii += 8;
    }
    while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
    out.append(utf8.substr(at, ascii - at));
    at = ascii;
    if (at == utf8.size()) break;
    // NextCodePoint moves `at`, but the cluster must be measured from its first byte.
    size_t from = at;
    int32_t c = NextCodePoint(utf8, at);
    if (c < 0) {
      out += '?';
    } else if (char byte = UpperHalfByte(c); byte != 0) {
      out += byte;
    } else {
      // A character CP437 lacks shows as a "?" for each column of its cluster.
      size_t length = ClusterLength(utf8, from);
      out.append(ClusterColumns(utf8.substr(from, length)), '?');
      // Skips the whole cluster, so that marks joined to the character are not counted again.
      at = from + length;
    }
  }
}

std::string ShowControlGlyphs(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    size_t from = at;
    int32_t c = NextCodePoint(utf8, at);
    if (c < 0) {
      out += '?';
    } else if (c == '\r' || c == '\n' || c == '\f') {
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      AppendUtf8(out, Cp437Glyph(static_cast<unsigned char>(c)));
    } else {
      out += utf8.substr(from, at - from);
    }
  }
  return out;
}

std::string ConsoleGlyphs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    size_t from = at;
    int32_t c = NextCodePoint(text, at);
    if (c < 0) {
      // The code is negative here, so the glyph comes from the raw byte: a lone 0x82 shows as an
      // accented e.
      AppendUtf8(out, Cp437Glyph(static_cast<unsigned char>(text[from])));
    } else if (c == '\r' || c == '\n') {
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      AppendUtf8(out, Cp437Glyph(static_cast<unsigned char>(c)));
    } else if (IsControl(c)) {
      out += '?';
    } else {
      out += text.substr(from, at - from);
    }
  }
  return out;
}

std::string CleanUtf8Text(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    size_t from = at;
    int32_t c = NextCodePoint(utf8, at);
    // Tested first because IsControl also covers the tab.
    if (c == '\t') {
      out += ' ';
    } else if (c < 0 || IsControl(c)) {
      out += '?';
    } else {
      out += utf8.substr(from, at - from);
    }
  }
  return out;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // Gives one byte per code point, not per column: an "e" with a combining accent comes out as
  // "e?", where AppendCp437 drops the accent.
  for (size_t at = 0; at < utf8.size();) out += Cp437Byte(NextCodePoint(utf8, at));
  return out;
}

}  // namespace solmek
