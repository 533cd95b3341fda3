// The values of components as the entries want them: times on the machine's clock, one-line
// texts, categories, the note of a DESCRIPTION and a VTODO as a task.
// Relies on libical for: icaltimetype (is_date, zone null for floating times), the typed
// getters of properties (summary, categories, status, due, priority) returning UTF-8 text or
// null.
#include "report/ics/ics_values.h"

#include <algorithm>

#include "platform/columns.h"
#include "platform/cp437.h"
#include "report/ics/ics_zones.h"

namespace solmek::ics_internal {

// Task fields, as the task file holds them.
constexpr size_t kTaskDescriptionLimit = 50;
constexpr size_t kTaskShortTextLimit = 10;
// A note line shows 64 characters on the page; longer lines are wrapped to that width.
constexpr size_t kNoteLineWidth = 64;
// The largest note block the appointment-file reader keeps (a sub-record of 4096 bytes).
constexpr size_t kNotesBlockLimit = 4096 - 6;

DayNumber DayOf(const icaltimetype& t) { return DayFromDate(t.day, t.month, t.year); }

bool IsFloating(const icaltimetype& t) { return t.zone == nullptr && !t.is_date; }

// A moment on the machine's clock.
LocalTime LocalAt(std::time_t seconds) {
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return LocalTime{};
  CivilDate civil{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
  return LocalTime{DayFromDate(civil.day, civil.month, civil.year), local.tm_hour, local.tm_min,
                   civil};
}

// A time of the file on the machine's clock: zoned and UTC times through the local time zone,
// floating times and dates as they stand.
LocalTime ToLocal(const icaltimetype& t) {
  if (t.is_date || t.zone == nullptr) {
    return LocalTime{DayOf(t), t.hour, t.minute, CivilDate{t.day, t.month, t.year}};
  }
  return LocalAt(static_cast<std::time_t>(MomentOf(t)));
}

// Whether an EXDATE names an instance: by date when either is a date, else by the moment
// (floating times compared as they stand).
bool SameInstance(const icaltimetype& a, const icaltimetype& b) {
  if (a.is_date || b.is_date) return a.year == b.year && a.month == b.month && a.day == b.day;
  if (IsFloating(a) || IsFloating(b)) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
  }
  return icaltime_compare(a, b) == 0;
}

// Whether two instances of one event are the same, so that one goes: both dates of one day, or
// both times of one moment. A date and a time on the same day are two instances.
bool SameStart(const icaltimetype& a, const icaltimetype& b) {
  return a.is_date == b.is_date && SameInstance(a, b);
}

bool InRange(DayNumber day, const ICalendarSettings& s) {
  return day.Valid() && s.beginDate <= day && day <= s.endDate;
}

// A line of text without its line breaks: each CR or LF becomes a blank.
std::string OneLine(const char* utf8) {
  if (utf8 == nullptr) return "";
  std::string flat(utf8);
  std::replace(flat.begin(), flat.end(), '\r', ' ');
  std::replace(flat.begin(), flat.end(), '\n', ' ');
  return CleanUtf8Text(flat);
}

std::vector<std::string> Categories(icalcomponent* c) {
  std::vector<std::string> values;
  for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_CATEGORIES_PROPERTY);
       p != nullptr; p = icalcomponent_get_next_property(c, ICAL_CATEGORIES_PROPERTY)) {
    const char* value = icalproperty_get_categories(p);
    if (value != nullptr) values.push_back(OneLine(value));
  }
  return values;
}

bool NamesHoliday(const std::vector<std::string>& categories) {
  for (const std::string& value : categories) {
    if (UpperCase(value).find("HOLIDAY") != std::string::npos) return true;
  }
  return false;
}

bool IsCancelled(icalcomponent* c) { return icalcomponent_get_status(c) == ICAL_STATUS_CANCELLED; }

// Splits a long note line at its last blank within the page width (in columns), or hard at
// the width, never inside a character or a grapheme cluster.
void WrapInto(std::string_view line, std::vector<std::string>& out) {
  while (Columns(line) > kNoteLineWidth) {
    std::string_view fits = CutColumns(line, kNoteLineWidth);
    // A blank just after the width ends the line there too.
    std::string_view withNext = fits.size() < line.size() && line[fits.size()] == ' '
                                    ? line.substr(0, fits.size() + 1)
                                    : fits;
    size_t cut = withNext.rfind(' ');
    if (cut == std::string_view::npos || cut == 0)
      cut = fits.empty() ? ClusterLength(line, 0) : fits.size();
    out.emplace_back(line.substr(0, cut));
    line.remove_prefix(cut);
    if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  }
  out.emplace_back(line);
}

// The note of a DESCRIPTION: the lines separated by CR LF and a NUL; none when the text is
// blank. Lines that do not fit the largest block are left out.
std::optional<std::vector<uint8_t>> NoteBody(const char* description) {
  if (description == nullptr) return std::nullopt;
  std::vector<std::string> lines;
  std::string_view text(description);
  while (true) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    WrapInto(CleanUtf8Text(line), lines);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  auto blank = [](const std::string& l) { return l.find_first_not_of(' ') == std::string::npos; };
  while (!lines.empty() && blank(lines.back())) lines.pop_back();
  if (lines.empty()) return std::nullopt;

  // The block holds the body behind its 2-byte size field.
  constexpr size_t kBodyLimit = kNotesBlockLimit - 2;
  std::vector<uint8_t> body;
  for (size_t i = 0; i < lines.size(); ++i) {
    size_t needed = (i > 0 ? 2 : 0) + lines[i].size() + 1;
    if (body.size() + needed > kBodyLimit) break;
    if (i > 0) body.insert(body.end(), {'\r', '\n'});
    body.insert(body.end(), lines[i].begin(), lines[i].end());
  }
  body.push_back(0);
  return body;
}

// An open VTODO as a task, due on its DUE date or, without one, on the report's first day (a
// to-do list without dates still shows); none for a finished or cancelled one.
std::optional<Task> TaskOf(icalcomponent* todo, DayNumber firstDay) {
  icalproperty_status status = icalcomponent_get_status(todo);
  if (status == ICAL_STATUS_COMPLETED || status == ICAL_STATUS_CANCELLED) return std::nullopt;
  if (icalcomponent_get_first_property(todo, ICAL_COMPLETED_PROPERTY) != nullptr) {
    return std::nullopt;
  }
  icaltimetype due = icalcomponent_get_due(todo);
  Task task;
  task.description =
      std::string(Cut(OneLine(icalcomponent_get_summary(todo)), kTaskDescriptionLimit));
  task.dueDate = icaltime_is_null_time(due) ? firstDay : ToLocal(due).day;
  std::vector<std::string> categories = Categories(todo);
  if (!categories.empty()) {
    task.shortText = std::string(Cut(categories.front(), kTaskShortTextLimit));
  }
  // PRIORITY 1 (highest) to 9 as its digit; 0 or none (undefined) as a blank.
  icalproperty* priority = icalcomponent_get_first_property(todo, ICAL_PRIORITY_PROPERTY);
  int level = priority == nullptr ? 0 : icalproperty_get_priority(priority);
  task.sortChar = level >= 1 && level <= 9 ? static_cast<uint8_t>('0' + level) : ' ';
  return task;
}

}  // namespace solmek::ics_internal
