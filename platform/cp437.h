// Code page 437: every byte as its screen glyph in UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace solmek {

/// The glyph of one CP437 byte as Unicode (control bytes as their screen glyphs, 0 as a blank).
char32_t Cp437Glyph(unsigned char byte);

/// Every byte of `text` as its glyph, in UTF-8. Nothing passes through as a control character.
std::string Cp437ToUtf8(std::string_view text);

/// One code point in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

/// UTF-8 text as CP437 bytes for report texts: printable ASCII and every character that the
/// upper half of CP437 holds become their byte, a tab a blank, everything else (control
/// characters, characters CP437 lacks, broken UTF-8 sequences) a "?". Control bytes never
/// come out, so a text cannot drive the printer or the terminal.
std::string Utf8ToCp437(std::string_view utf8);

}  // namespace solmek
