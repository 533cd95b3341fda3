// The lines of an iCalendar file as libical's parser takes them, with a bound on how deeply
// components nest.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
/// A copy of an event that was not handed to the parser because it lies outside the range:
/// what tells which of the copies under one UID is the newest.
struct SkippedCopy {
  std::string uid;
  int sequence = 0;
  std::string stamp;  // DTSTAMP as written, "" when there is none
};

/// The days outside which a plain event is of no use, as yyyymmdd numbers (0: none skipped).
struct SkipWindow {
  int before = 0;  // events that start and end before this day
  int after = 0;   // events that start after this day
};

class ContentLines {
 public:
  explicit ContentLines(std::string_view text, SkipWindow window = {})
      : text_(text), window_(window) {}

  /// The parser's line source: the next part of a line into `into` (at most `size` - 1 bytes
  /// and a NUL), or null at the end of the file.
  static char* Next(char* into, size_t size, void* self);

  /// Whether a component was held back for nesting too deeply.
  bool TooDeep() const { return tooDeep_; }

  /// The events of a calendar that were not handed to the parser: plain events (no rule, no
  /// recurrence dates, not an override, nothing inside but alarms, every line a well-formed
  /// property) that lie wholly outside the window. Leaving them out keeps the parsed tree, and
  /// the memory it takes, to what the range can use.
  const std::vector<SkippedCopy>& Skipped() const { return skipped_; }

 private:
  // The next content line to hand out, after components held back.
  void TakeLine();
  // The length of the content line at `at`: its physical line and every folded one after it.
  size_t ContentLineLength(size_t at) const;
  // Whether the event whose BEGIN line ends at `at_` can be left out; then `at_` moves past it.
  bool SkipEvent();

  std::string_view text_;
  size_t at_ = 0;          // the first byte not yet taken as a content line
  std::string_view line_;  // the content line being handed out
  int depth_ = 0;
  bool tooDeep_ = false;
  bool inCalendar_ = false;  // the outermost open component is a VCALENDAR
  SkipWindow window_;
  std::vector<SkippedCopy> skipped_;
};

}  // namespace solmek
