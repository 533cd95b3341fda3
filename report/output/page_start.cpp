// The page start shared by the three layouts, the early entries of the first page, and the
// small steps every layout takes per line and per page.
#include "common/messages.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "report/output/report_pass.h"

namespace solmek {

void StartPage(ReportPass& pass, std::string_view title) {
  const PageFrame& f = pass.frame;
  const char bar = pass.chars.vertical;
  if (pass.Visible()) {
    pass.terminal.SetWindow(1, pass.settings.screenRows);
    pass.terminal.ClearWindow();
  }
  pass.state.lineCounter = 0;
  pass.WriteLine(f.topBorder);
  pass.WriteLine(f.titleLine);
  pass.WriteLine(f.calendarLine);
  switch (pass.Kind()) {
    case ReportKind::kDaily:
      pass.WriteLine(bar + std::string(title) + bar);
      break;
    case ReportKind::kWeekly:
      pass.WriteLine(
          bar +
          PadRight(std::string(msg::kWeekOf) + FormatDate(pass.state.currentDate, "mm/dd/yy"),
                   kInnerWidth) +
          bar);
      break;
    case ReportKind::kMonthly:
      pass.Write(bar + PadRight(title, kInnerWidth) + bar);
      pass.Write(pass.MonthlyLineEnd());
      pass.WriteLine(f.separatorLine);
      pass.Write(f.weekdayLine);
      pass.Write(pass.MonthlyLineEnd());
      break;
  }
  pass.WriteLine(f.separatorLine);
  pass.state.lineCounter = HeaderLines(pass.Kind());
  if (pass.Visible()) {
    // The header stays in view while the body scrolls below it; a monthly page keeps its
    // weekday header and rule too.
    pass.bodyTop = pass.state.lineCounter + 1;
    pass.terminal.SetWindow(pass.bodyTop, pass.settings.screenRows);
    pass.terminal.ClearWindow();
  }
}

DayNumber CollectEarlyEntries(ReportPass& pass) {
  int& pos = pass.state.entryPosition;
  while (pos <= pass.table.Count() && pass.EntryDate(pos) < pass.settings.beginDate) {
    const Appointment& e = pass.Entry(pos);
    pass.items.Add(PageItem{kNoTime, pass.EntryDate(pos), pos},
                   e.Has(KindTask) || e.notes != nullptr);
    ++pos;
  }
  return pass.EntryDate(pos);
}

void CountBodyLine(ReportPass& pass) {
  ++pass.state.lineCounter;
  if (pass.OnScreen() && pass.state.lineCounter >= pass.state.linesPerPage) {
    ScreenPause(pass, false);
  }
}

PassResult ClosePage(ReportPass& pass) {
  if (pass.OnScreen()) return ScreenPause(pass, true);
  PrintNotesAndTasks(pass, pass.items.Count());
  return PassResult::kDone;
}

std::string_view TextAfterEndTime(std::string_view text) {
  // The leading part is the time range ("9:00-10:30 "); it ends at the first blank among
  // characters 3 to 10.
  for (size_t i = 2; i < 10 && i < text.size(); ++i) {
    if (text[i] == ' ') return text.substr(i + 1);
  }
  return text.size() > 2 ? text.substr(2) : std::string_view{};
}

std::string_view DayAbbrev(DayNumber day) {
  static constexpr std::string_view kNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  return kNames[Weekday(day)];
}

std::string_view MonthName(int month) {
  static constexpr std::string_view kNames[] = {
      "",     "January", "February",  "March",   "April",    "May",     "June",
      "July", "August",  "September", "October", "November", "December"};
  if (month < 1 || month > 12) return "";
  return kNames[month];
}

}  // namespace solmek
