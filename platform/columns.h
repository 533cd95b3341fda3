// Display columns of UTF-8 texts: how wide a text shows on a terminal or a page grid, and
// cuts that never split a character or a grapheme cluster.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace solmek {

/// The columns one code point takes: 2 for East Asian wide characters and emoji, 0 for
/// combining marks and other zero-width characters, else 1. C0 controls and DEL take 1, as
/// the pages show them by their CP437 glyphs.
size_t CodePointColumns(char32_t c);

/// Reads the code point at `at` and moves past it; -1 (and one byte on) for a broken
/// sequence, which shows as one "?" and so takes one column.
int32_t NextCodePoint(std::string_view text, size_t& at);

/// The columns one grapheme cluster takes, as terminals show it: an emoji joined by ZWJ to
/// more emoji, a flag (a pair of regional indicators) and an emoji with a skin-tone modifier
/// show as one wide glyph of 2 columns; any other cluster takes the columns of its code
/// points added up (a combining mark adds 0 to its base). A byte that is no UTF-8 takes 1.
/// The one width rule of the pages, the printer's bytes and the installer's editor.
size_t ClusterColumns(std::string_view cluster);

/// One grapheme cluster of a text: where it begins, its byte length and its columns.
struct Cluster {
  size_t start = 0;
  size_t length = 0;
  size_t columns = 0;
};

/// The grapheme clusters of `text` in order; a byte that is no UTF-8 is a cluster of its own.
std::vector<Cluster> Clusters(std::string_view text);

/// The display columns of `text`: the columns of its clusters added up.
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
