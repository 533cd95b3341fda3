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

}  // namespace solmek
