// Display columns of UTF-8 texts: how wide a text shows on a terminal or a page grid, and
// cuts that never split a character or a grapheme cluster.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace solmek {

/// The columns one code point takes: 2 for East Asian wide characters and emoji, 0 for
/// combining marks and other zero-width characters, else 1. C0 controls and DEL take 1, as
/// the pages show them by their CP437 glyphs.
size_t CodePointColumns(char32_t c);

/// Reads the code point at `at` and moves past it; -1 (and one byte on) for a broken
/// sequence, which shows as one "?" and so takes one column.
int32_t NextCodePoint(std::string_view text, size_t& at);

/// The display columns of `text`.
size_t Columns(std::string_view text);

/// The longest beginning of `text` of whole grapheme clusters that takes at most `limit`
/// columns; `taken` (when given) gets its columns. A cluster that would pass the limit is
/// left out.
std::string_view CutColumns(std::string_view text, size_t limit, size_t* taken = nullptr);

/// The longest end of `text` of whole grapheme clusters that takes at most `limit` columns
/// and at most `byteLimit` bytes; `taken` (when given) gets its columns. One walk over the
/// text, whatever its length.
std::string_view TailColumns(std::string_view text, size_t limit, size_t byteLimit,
                             size_t* taken = nullptr);

/// `text` without an incomplete UTF-8 sequence at its end (left by a cut at a byte count).
std::string_view DropCutSequence(std::string_view text);

/// The byte length of the grapheme cluster that begins at `at` (at least one byte).
size_t ClusterLength(std::string_view text, size_t at);

}  // namespace solmek
