// Small text routines on UTF-8 texts: padding, centring, upper case. Widths and positions
// are display columns (platform/columns.h); a cut never splits a grapheme cluster, and a
// wide character that would pass a width is left out (padding puts blanks in its place).
#pragma once

#include <string>
#include <string_view>

namespace solmek {

/// `text` filled with blanks on the right to `width`; a longer text is left unchanged.
std::string PadRight(std::string_view text, size_t width);

/// `text` padded with blanks, or cut, to exactly `width` columns.
std::string FitTo(std::string_view text, size_t width);

/// `text` centred in `width`: (width - length) div 2 blanks on the left, the rest on the right.
/// A longer text is left unchanged.
std::string Center(std::string_view text, size_t width);

/// `text` right-aligned in `width` (a longer text takes more room).
std::string PadLeft(std::string_view text, size_t width);

/// `count` copies of `text`.
std::string Repeat(std::string_view text, size_t count);

/// ASCII letters turned into capitals; other bytes unchanged.
std::string UpperCase(std::string_view text);

/// Whether `text` begins with `prefix`, ASCII letters of either case alike.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

/// Whether the two are the same, ASCII letters of either case alike.
bool SameNoCase(std::string_view a, std::string_view b);

/// The beginning of `text` that takes at most `count` columns.
std::string_view Cut(std::string_view text, size_t count);

/// `text` with every byte that moves a printer's print position or starts a printer command
/// (backspace, tab, line feed, vertical tab, form feed, carriage return, escape) turned into a
/// blank, so that a text read from a file can never break or end a report line or page.
std::string BlankLayoutControls(std::string_view text);

}  // namespace solmek

namespace solmek {

/// The first line of `text` word-wrapped at `margin`, padded with blanks to `margin`: a text
/// no longer than the margin is taken whole; otherwise the line ends before the blank that
/// follows the word at the margin, or before the word that crosses the margin (and the blanks
/// before it), or at the margin when no blank helps.
std::string WrapFirstLine(std::string_view text, size_t margin);

/// `source` inserted into `target` before the 1-based position `position` (appended when that
/// lies beyond the end), the result cut to `maxLength`.
std::string InsertAt(std::string_view target, size_t position, std::string_view source,
                     size_t maxLength);

}  // namespace solmek
