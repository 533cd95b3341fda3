// The nine prepared lines that every page of a pass is built from.
#pragma once

#include <string>
#include <string_view>

#include "common/run_settings.h"
#include "report/pages/frame_chars.h"

namespace solmek {

/// Every report line is this wide.
inline constexpr size_t kPageWidth = 79;
/// Inside the two side bars.
inline constexpr size_t kInnerWidth = kPageWidth - 2;

/// Lines of the page header: the three fixed lines, the title line and its separator; a
/// monthly page adds the weekday header and its rule. On the screen they stay above the body.
constexpr int HeaderLines(ReportKind kind) { return kind == ReportKind::kMonthly ? 7 : 5; }

/// The prepared lines, each exactly kPageWidth characters.
struct PageFrame {
  std::string topBorder;
  std::string titleLine;
  std::string calendarLine;
  std::string separatorLine;
  std::string crossSeparatorLine;
  std::string weekdayLine;
  std::string notesHeaderLine;
  std::string blankFramedLine;
  std::string bottomBorder;
};

/// `name` as it fits in `room` columns (room at least 3): whole when it fits, else its end behind
/// "...", so that the end of a path (the file's own name) stays readable. The end is cut at a
/// grapheme cluster, never inside one; a wide character that does not fit leaves a blank.
/// Takes time in proportion to the name's length.
std::string ShortenedName(std::string_view name, size_t room);

/// Builds the lines from `chars`, the run's ID string, date and time, and `title` (the
/// calendar line's name).
PageFrame BuildPageFrame(const FrameChars& chars, const RunSettings& settings,
                         std::string_view title);

}  // namespace solmek
