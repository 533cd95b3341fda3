// The lines of an iCalendar file as libical's parser takes them, with a bound on how deeply
// components nest.
#pragma once

#include <cstddef>
#include <string_view>

namespace solmek {

/// How deeply components may nest. Real calendars go three or four levels deep (a calendar,
/// an event, its alarm); a limit far above that keeps every walk of the tree, ours and the
/// library's (which frees a tree by recursion), small and safe.
inline constexpr int kNestingLimit = 64;

/// The reason given when a file nests deeper than `kNestingLimit`.
inline constexpr std::string_view kTooDeepReason =
    "Components nested more than 64 levels deep; the deeper ones are left out";

/// Hands a file's lines to the parser one at a time, as `fgets` would (a line longer than the
/// parser's buffer in parts). A line and the folded lines that continue it (those beginning
/// with a blank or a tab) count as one content line, so a folded BEGIN line is seen as one.
/// A BEGIN line that would open a component deeper than `kNestingLimit` is held back from the
/// parser together with everything up to its own END line.
class ContentLines {
 public:
  explicit ContentLines(std::string_view text) : text_(text) {}

  /// The parser's line source: the next part of a line into `into` (at most `size` - 1 bytes
  /// and a NUL), or null at the end of the file.
  static char* Next(char* into, size_t size, void* self);

  /// Whether a component was held back for nesting too deeply.
  bool TooDeep() const { return tooDeep_; }

 private:
  // The next content line to hand out, after components held back.
  void TakeLine();
  // The length of the content line at `at`: its physical line and every folded one after it.
  size_t ContentLineLength(size_t at) const;

  std::string_view text_;
  size_t at_ = 0;          // the first byte not yet taken as a content line
  std::string_view line_;  // the content line being handed out
  int depth_ = 0;
  bool tooDeep_ = false;
};

}  // namespace solmek
