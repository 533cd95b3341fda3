// The prepared frame lines of a pass.
#include "report/pages/page_frame.h"

#include <algorithm>
#include <span>

#include "common/messages.h"
#include "platform/columns.h"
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

// A frame line; `special` (1-based column) holds `mark` in place of the fill where given.
std::string Line(std::string_view left, std::string_view fill, std::string_view right,
                 std::span<const size_t> special = {}, std::string_view mark = {}) {
  std::string out(left);
  for (size_t column = 2; column <= kInnerWidth + 1; ++column) {
    bool marked = std::find(special.begin(), special.end(), column) != special.end();
    out += marked ? mark : fill;
  }
  out += right;
  return out;
}

}  // namespace

std::string ShortenedName(std::string_view name, size_t room) {
  if (Columns(name) <= room) return std::string(name);
  size_t kept = room - kShortenedMark.size();
  size_t taken = 0;
  std::string_view end = TailColumns(name, kept, name.size(), &taken);
  std::string out(kShortenedMark);
  out.append(kept - taken, ' ');
  out += end;
  return out;
}

PageFrame BuildPageFrame(const FrameChars& c, const RunSettings& settings, std::string_view title) {
  PageFrame f;
  f.topBorder = Line(c.topLeft, c.topRule, c.topRight, kTopMarks, "0");

  f.titleLine = std::string(c.vertical);
  f.titleLine += settings.idString;
  f.titleLine += msg::kTitle;
  f.titleLine = FitTo(f.titleLine, kPageWidth - 1);
  f.titleLine += c.vertical;

  std::string cal(c.vertical);
  cal += kCalendarLabel;
  cal += ShortenedName(title, kCalendarNameRoom);
  cal = PadRight(cal, kCalendarField);
  cal += kAsOfLabel;
  cal += settings.todayText;
  cal += settings.nowText;
  cal += c.vertical;
  f.calendarLine = std::string(Cut(cal, kPageWidth));

  f.separatorLine = Line(c.leftTee, c.rule, c.rightTee);
  const size_t cross[] = {kCrossColumn};
  f.crossSeparatorLine = settings.reportKind != ReportKind::kMonthly
                             ? Line(c.leftTee, c.rule, c.rightTee, cross, c.cross)
                             : f.separatorLine;

  f.weekdayLine = std::string(c.vertical);
  for (std::string_view name : kWeekdayNames) {
    f.weekdayLine += name;
    f.weekdayLine += c.vertical;
  }

  f.notesHeaderLine = std::string(c.topLeft);
  f.notesHeaderLine += Repeat(c.topRule, 25);
  f.notesHeaderLine += kNotesTitle;
  f.notesHeaderLine += Repeat(c.topRule, 25);
  f.notesHeaderLine += c.topRight;
  f.blankFramedLine = Line(c.vertical, " ", c.vertical);
  f.bottomBorder = Line(c.bottomLeft, c.rule, c.bottomRight);
  return f;
}

}  // namespace solmek
