// Sample report pages, framed by hand.
#include "tests/support/sample_report.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace solmek::testing {
namespace {

std::string Pad(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

std::string Rep(char c, int n) { return std::string(n, c); }

// Report pages as the report writer builds them: fixed header, the kind's body, and the
// notes-and-tasks box filling the page to kSamplePageLength lines, then a form feed. A line
// ended by "\r" alone does not count: the next line prints over it.
class PageBuilder {
 public:
  explicit PageBuilder(const Frame& f) : f_(f) {}

  std::string TopBorder() const {
    std::string s = f_.topLeft + Rep(f_.topRule, 77) + f_.topRight;
    s[11] = s[39] = s[66] = '0';
    return s;
  }
  std::string Framed(const std::string& inner) const {
    return f_.vertical + Pad(inner, 77) + f_.vertical;
  }
  std::string Separator() const { return f_.leftTee + Rep(f_.rule, 77) + f_.rightTee; }
  std::string Bottom() const { return f_.bottomLeft + Rep(f_.rule, 77) + f_.bottomRight; }

  // The three fixed header lines.
  void Header() {
    Line(TopBorder());
    Line(Framed("SOLMEK 1.04 : SK+ Formatted SOLMEK"));
    Line(Pad(std::string(1, f_.vertical) + "Calendar: PERSONAL.APP", 52) +
         "   As Of: 05/14/95 08:30am" + f_.vertical);
  }

  // The notes-and-tasks box: two empty lines, the header, the items, empty framed lines up to
  // line kSamplePageLength - 1, the bottom border and the form feed.
  void NotesBox(const std::vector<std::string>& items) {
    Line("");
    Line("");
    Line(f_.topLeft + Rep(f_.topRule, 25) + " N O T E S   &   T A S K S " + Rep(f_.topRule, 25) +
         f_.topRight);
    for (const std::string& item : items) Line(Framed(item));
    while (lines_ < kSamplePageLength - 1) Line(Framed(""));
    Line(Bottom());
    bytes_ += '\f';
    lines_ = 0;
  }

  void Line(const std::string& text, const char* end = "\r\n") {
    bytes_ += text + end;
    if (std::string_view(end) == "\r\n") ++lines_;
  }

  std::string Take() { return std::move(bytes_); }

 private:
  Frame f_;
  std::string bytes_;
  int lines_ = 0;
};

}  // namespace

std::string DailyReport(const Frame& f, int days) {
  PageBuilder b(f);
  const char* names[] = {"Sun 14-May-95 Mother's Day", "Mon 15-May-95 ", "Tue 16-May-95 "};
  for (int d = 0; d < days; ++d) {
    b.Header();
    b.Line(b.Framed(names[d % 3]));
    b.Line(b.Separator());
    for (int slot = 0; slot < 24; ++slot) {
      int minutes = 8 * 60 + 30 * slot;
      char time[8];
      std::snprintf(time, sizeof time, "%02d:%02d%c ", (minutes / 60 + 11) % 12 + 1, minutes % 60,
                    minutes < 12 * 60 ? 'a' : 'p');
      std::string left =
          std::string(time) + (slot == 2 ? Pad("Caf\x82 with \x8Erik", 39) : Rep(f.rule, 39));
      std::string todo = slot == 0 ? "            To Do's          " : " " + Rep(f.rule, 27) + " ";
      b.Line(f.vertical + left + " " + f.vertical + todo + f.vertical);
    }
    b.Line(b.Bottom());
    b.NotesBox({"05/14 Task Due: Call the garage", "05/14 09:00a Bring the X-ray pictures",
                "             Parking at the back"});
  }
  return b.Take();
}

std::string WeeklyReport(const Frame& f, int weeks) {
  PageBuilder b(f);
  std::string cross = b.Separator();
  cross[39] = f.cross;
  for (int w = 0; w < weeks; ++w) {
    b.Header();
    b.Line(b.Framed("Week of: 05/08/95"));
    b.Line(b.Separator());
    for (int row = 0; row < 3; ++row) {
      for (int line = 0; line < 8; ++line) {
        std::string left = line == 0 ? "Mon 05/08" : line == 1 ? "N 09:00a Staff meeting" : "";
        std::string right = line == 0 ? "Tue 05/09" : "";
        b.Line(f.vertical + Pad(left, 38) + f.vertical + Pad(right, 38) + f.vertical);
      }
      b.Line(row < 2 ? cross : b.Bottom());
    }
    b.NotesBox({});
  }
  return b.Take();
}

// `overprint`: the monthly printer page, whose title, weekday header and fifth line of every
// week row end in a carriage return alone, underlined by the rule line printed over them.
std::string MonthlyReport(const Frame& f, int months, bool overprint) {
  PageBuilder b(f);
  const char* monthEnd = overprint ? "\r" : "\r\n";
  std::string weekdays;
  const char* names[] = {" Sunday   ", " Monday   ", " Tuesday  ", " Wednesday",
                         " Thursday ", " Friday   ", " Saturday  "};
  for (const char* name : names) weekdays += f.vertical + std::string(name);
  weekdays += f.vertical;
  for (int m = 0; m < months; ++m) {
    b.Header();
    b.Line(b.Framed("May 1995"), monthEnd);
    b.Line(b.Separator());
    b.Line(weekdays, monthEnd);
    b.Line(b.Separator());
    for (int week = 0; week < 5; ++week) {
      for (int line = 0; line < 5; ++line) {
        std::string s;
        for (int day = 0; day < 7; ++day) {
          std::string cell = line == 0               ? std::to_string(week * 7 + day + 1)
                             : line == 1 && day == 1 ? "Staff meet"
                                                     : "";
          s += f.vertical + Pad(cell, day == 6 ? 11 : 10);
        }
        b.Line(s + f.vertical, line == 4 ? monthEnd : "\r\n");
      }
      b.Line(week < 4 ? b.Separator() : b.Bottom());
    }
    b.NotesBox({"05/01 PAST DUE: Send the quarterly figures"});
  }
  return b.Take();
}

}  // namespace solmek::testing
