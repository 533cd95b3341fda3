// The nine prepared lines that every page of a pass is built from.
#pragma once

#include <string>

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

/// Builds the lines from `chars` and the run's ID string, calendar name, date and time.
PageFrame BuildPageFrame(const FrameChars& chars, const RunSettings& settings);

}  // namespace solmek
