// Code page 437: every byte as its screen glyph in UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace solmek {

/// The glyph of one CP437 byte as Unicode (control bytes as their screen glyphs, 0 as a blank).
char32_t Cp437Glyph(unsigned char byte);

/// Whether `c` is the glyph of a CP437 byte (printable ASCII included).
bool IsCp437Glyph(char32_t c);

/// Every byte of `text` as its glyph, in UTF-8. Nothing passes through as a control character.
std::string Cp437ToUtf8(std::string_view text);

/// One code point in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

/// UTF-8 text as CP437 bytes for report texts: printable ASCII and every character that the
/// upper half of CP437 holds become their byte, a tab a blank, everything else (control
/// characters, characters CP437 lacks, broken UTF-8 sequences) a "?". Control bytes never
/// come out, so a text cannot drive the printer or the terminal.
std::string Utf8ToCp437(std::string_view utf8);

/// CP437 file bytes as the characters they show, in UTF-8: printable ASCII as it is, every
/// upper-half byte as its glyph, and the control bytes 1 to 31 and 127 as the control
/// characters themselves, which the CP437 encoder gives back as those bytes and the UTF-8
/// channels show as their CP437 glyphs (ShowControlGlyphs). Texts from other sources never
/// hold control characters, so only a CP437 file's own bytes reach a printer as control bytes.
std::string Cp437TextToUtf8(std::string_view cp437);

/// A report text for a CP437 channel: each character as its CP437 byte; a character CP437
/// lacks becomes one "?" per display column it takes (a combining mark, no column, is
/// dropped), so that a line keeps its width. ASCII, control characters included, passes as it
/// is (the readers leave no layout controls in texts); a broken UTF-8 sequence becomes a "?".
/// The inverse of Cp437TextToUtf8.
std::string EncodeCp437(std::string_view utf8);

/// EncodeCp437 appended to `out`, for a caller that reuses its buffer.
void AppendCp437(std::string& out, std::string_view utf8);

/// A report text for a UTF-8 channel: control characters (but CR, LF and form feed) as their
/// CP437 glyphs, a broken UTF-8 sequence as "?", everything else as it is.
std::string ShowControlGlyphs(std::string_view utf8);

/// A console line (a message with a file name or a parameter in it) for the terminal: UTF-8
/// characters as they are, so that names in any script show; control characters but CR and
/// LF, and every byte that is no part of a UTF-8 sequence, as their CP437 glyphs, so that
/// nothing in a name acts on the terminal and a name in CP437 bytes keeps its characters;
/// the C1 controls as "?".
std::string ConsoleGlyphs(std::string_view text);

/// A text from a UTF-8 source (an iCalendar file) as a report text: a tab becomes a blank,
/// other control characters and broken UTF-8 sequences a "?", everything else stays.
std::string CleanUtf8Text(std::string_view utf8);

}  // namespace solmek
