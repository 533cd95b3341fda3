// Report pages built by hand the way the report writer frames them, for tests and benchmarks
// of the page renderers: daily, weekly and monthly pages with the notes-and-tasks box.
#pragma once

#include <string>

namespace solmek::testing {

/// Lines of every sample page.
inline constexpr int kSamplePageLength = 59;

/// The frame characters of a report, by role.
struct Frame {
  char topRule, topLeft, topRight, vertical, leftTee, rightTee, rule, bottomLeft, bottomRight,
      cross;
};
inline constexpr Frame kLineDraw = {'\xCD', '\xD5', '\xB8', '\xB3', '\xC3',
                                    '\xB4', '\xC4', '\xC0', '\xD9', '\xC5'};
inline constexpr Frame kPlainDaily = {'=', ' ', ' ', '|', '|', '|', '_', '|', '|', '+'};
inline constexpr Frame kPlainWeekly = {'=', ' ', ' ', '|', '|', '|', '-', ' ', ' ', '+'};
inline constexpr Frame kPlainMonthly = {'=', ' ', ' ', '|', '|', '|', '_', ' ', ' ', '+'};

/// `days` daily pages: header, day heading, 24 half-hour slots with the To Do's column, and
/// the notes-and-tasks box with three items; CP437 bytes, CR LF, a form feed after each page.
std::string DailyReport(const Frame& f, int days);

/// `weeks` weekly pages of six cells in three rows of eight lines, and an empty box.
std::string WeeklyReport(const Frame& f, int weeks);

/// `months` monthly pages of five week rows. With `overprint`, the printer form: the title, the
/// weekday header and line 5 of every week row end in a carriage return alone, so that the
/// rule line after them prints over them.
std::string MonthlyReport(const Frame& f, int months, bool overprint);

}  // namespace solmek::testing
