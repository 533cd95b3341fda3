// The lines of an iCalendar file as libical's parser takes them, with a bound on how deeply
// components nest.
#pragma once

#include <cstddef>
#include <cstdint>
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

/// A copy of an event that was not handed to the parser because it lies outside the range:
/// what tells which of the copies under one UID is the newest. Its texts lie in the file.
struct SkippedCopy {
  std::string_view uid;
  int sequence = 0;
  std::string_view stamp;  // DTSTAMP as written, "" when there is none
};

/// A copy left out, as little as it takes to find it again: where its event's BEGIN line
/// ends in the file, and a hash of its UID (`UidHash`). `ContentLines::CopyOf` reads it again.
struct SkippedEvent {
  uint32_t atLow = 0;
  uint32_t atHigh = 0;
  uint32_t uidHash = 0;
};

/// The hash of a UID that `SkippedEvent` keeps.
uint32_t UidHash(std::string_view uid);

/// An event that was not handed to the parser with the rest of the file, to be parsed alone
/// at its turn: it holds nothing but alarms and well-formed properties and is no override,
/// so it needs nothing from the others but its calendar's zones.
struct DeferredEvent {
  std::string_view text;  // from its BEGIN line to its END line
  size_t top = 0;         // which of the file's top-level components other than zones holds it
  size_t slot = 0;        // how many of its calendar's components (not zones) were parsed before it
  SkippedCopy copy;       // its UID (none: ""), SEQUENCE and DTSTAMP
};

/// The days outside which a plain event is of no use, as yyyymmdd numbers (0: none skipped).
struct SkipWindow {
  int before = 0;  // events that start and end before this day
  int after = 0;   // events that start after this day
};

/// Hands a file's lines to the parser one at a time, as `fgets` would (a line longer than the
/// parser's buffer in parts). A line and the folded lines that continue it (those beginning
/// with a blank or a tab) count as one content line, so a folded BEGIN line is seen as one.
/// A BEGIN line that would open a component deeper than `kNestingLimit` is held back from the
/// parser together with everything up to its own END line.
/// A text value that begins or ends with blanks is handed over with those escaped, as the
/// parser would otherwise take them off (`SUMMARY:  Two blanks`, a zone named " 1").
/// With `defer`, the events of a calendar that can be parsed alone (nothing inside but alarms,
/// no RECURRENCE-ID, every line a well-formed property) are held back too, and listed by
/// `Deferred`: a tree of the whole file would take many times the file's size.
class ContentLines {
 public:
  explicit ContentLines(std::string_view text, SkipWindow window = {}, bool defer = false)
      : text_(text), window_(window), defer_(defer) {}

  /// The parser's line source: the next part of a line into `into` (at most `size` - 1 bytes
  /// and a NUL), or null at the end of the file.
  static char* Next(char* into, size_t size, void* self);

  /// Whether a component was held back for nesting too deeply.
  bool TooDeep() const { return tooDeep_; }

  /// The events of a calendar that were left out: plain events (no rule, no recurrence dates,
  /// not an override, nothing inside but alarms, every line a well-formed property, UID,
  /// SEQUENCE and DTSTAMP each at most once and unfolded) that lie wholly outside the window.
  /// Leaving them out keeps the parsed tree, and the memory it takes, to what the range can use.
  const std::vector<SkippedEvent>& Skipped() const { return skipped_; }

  /// The UID, SEQUENCE and DTSTAMP of a copy left out.
  SkippedCopy CopyOf(const SkippedEvent& event) const;

  /// The events held back to be parsed alone, in the file's order.
  const std::vector<DeferredEvent>& Deferred() const { return deferred_; }

  /// For each component of the top level begun, whether it is a VTIMEZONE and how many
  /// zones and other components inside it went to the parser: what the parsed tree holds
  /// where it was built as these lines have it. (The parser puts zones before the other
  /// components of their parent, so an event's place is counted among the others.)
  struct TopLevel {
    bool zone = false;
    size_t zones = 0;
    size_t others = 0;
  };
  const std::vector<TopLevel>& Tops() const { return tops_; }

  /// Whether a component of the top level was still open at the end of the file.
  bool OpenAtEnd() const { return !open_.empty(); }

 private:
  // The next content line to hand out, after components held back.
  void TakeLine();
  // The length of the content line at `at`: its physical line and every folded one after it.
  size_t ContentLineLength(size_t at) const;
  // Whether the event whose BEGIN line (of `begin` bytes) ends at `at_` is left out or
  // deferred; then `at_` moves past it.
  bool HoldBackEvent(size_t begin);

  std::string_view text_;
  size_t at_ = 0;                  // the first byte not yet taken as a content line
  std::string_view line_;          // the content line being handed out
  std::string mended_;             // a line changed to keep its value's blanks, handed out
  std::vector<std::string> open_;  // the names of the open components, innermost last
  bool tooDeep_ = false;
  bool inCalendar_ = false;  // the outermost open component is a VCALENDAR
  SkipWindow window_;
  bool defer_ = false;
  std::vector<TopLevel> tops_;  // components of the top level begun so far
  size_t otherTops_ = 0;        // of them not VTIMEZONEs
  std::vector<SkippedEvent> skipped_;
  std::vector<DeferredEvent> deferred_;
};

}  // namespace solmek
