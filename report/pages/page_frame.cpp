// The prepared frame lines of a pass.
#include "report/pages/page_frame.h"

#include "common/messages.h"
#include "platform/text.h"

namespace solmek {
namespace {

// Positions (1-based) of the digit that marks the top border: the column guides of the
// pages below it.
constexpr size_t kTopMarks[] = {12, 40, 67};
// Width the calendar name is padded to before the "As Of" text.
constexpr size_t kCalendarField = 52;
// A calendar name too long for its field is shown by its end behind this mark.
constexpr std::string_view kShortenedMark = "...";
// Column of the cross in the weekly separator: between the two day cells.
constexpr size_t kCrossColumn = 40;

constexpr std::string_view kCalendarLabel = "Calendar: ";
constexpr std::string_view kAsOfLabel = "   As Of: ";
constexpr std::string_view kNotesTitle = " N O T E S   &   T A S K S ";
constexpr std::string_view kWeekdayNames[] = {" Sunday   ", " Monday   ", " Tuesday  ",
                                              " Wednesday", " Thursday ", " Friday   ",
                                              " Saturday  "};

static_assert(kNotesTitle.size() == 27);
static_assert(25 + kNotesTitle.size() + 25 == kInnerWidth);
static_assert(kCalendarField + kAsOfLabel.size() + 9 + 7 + 1 == kPageWidth);
// The room of the calendar name: the field behind the bar and the label (41 characters).
constexpr size_t kCalendarNameRoom = kCalendarField - 1 - kCalendarLabel.size();
static_assert(kCalendarNameRoom == 41);

std::string Line(char left, char fill, char right) {
  return std::string(1, left) + std::string(kInnerWidth, fill) + std::string(1, right);
}

// `name` as it fits in `room` characters: whole when it fits, else its end behind the mark,
// so that the file's own name, at the end of a path, stays readable.
std::string ShortenedName(std::string_view name, size_t room) {
  if (name.size() <= room) return std::string(name);
  size_t kept = room - kShortenedMark.size();
  return std::string(kShortenedMark) + std::string(name.substr(name.size() - kept));
}

}  // namespace

PageFrame BuildPageFrame(const FrameChars& c, const RunSettings& settings) {
  PageFrame f;
  f.topBorder = Line(c.topLeft, c.topRule, c.topRight);
  for (size_t mark : kTopMarks) f.topBorder[mark - 1] = '0';

  f.titleLine = std::string(1, c.vertical) + settings.idString + std::string(msg::kTitle);
  f.titleLine = FitTo(f.titleLine, kPageWidth - 1) + c.vertical;

  std::string cal = std::string(1, c.vertical) + std::string(kCalendarLabel) +
                    ShortenedName(settings.calendarPath, kCalendarNameRoom);
  cal = PadRight(cal, kCalendarField);
  cal += std::string(kAsOfLabel) + settings.todayText + settings.nowText + c.vertical;
  f.calendarLine = std::string(Cut(cal, kPageWidth));

  f.separatorLine = Line(c.leftTee, c.rule, c.rightTee);
  f.crossSeparatorLine = f.separatorLine;
  if (settings.reportKind != ReportKind::kMonthly) f.crossSeparatorLine[kCrossColumn - 1] = c.cross;

  f.weekdayLine = std::string(1, c.vertical);
  for (std::string_view name : kWeekdayNames) f.weekdayLine += std::string(name) + c.vertical;

  f.notesHeaderLine = std::string(1, c.topLeft) + std::string(25, c.topRule) +
                      std::string(kNotesTitle) + std::string(25, c.topRule) + c.topRight;
  f.blankFramedLine = Line(c.vertical, ' ', c.vertical);
  f.bottomBorder = Line(c.bottomLeft, c.rule, c.bottomRight);
  return f;
}

}  // namespace solmek
