// The values of components as the entries want them: times on the machine's clock, one-line
// texts, categories, the note of a DESCRIPTION and a VTODO as a task.
// Relies on libical for: icaltimetype (is_date, zone null for floating times), the typed
// getters of properties (summary, categories, status, due, priority) returning UTF-8 text or
// null.
#pragma once

#include <libical/ical.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "report/ics/ics_reader.h"
#include "report/tasks/task_entries.h"

namespace solmek::ics_internal {

// A date and time on the machine's clock; `civil` keeps the date also where no day number
// can hold it.
struct LocalTime {
  DayNumber day{};
  int hour = 0;
  int minute = 0;
  CivilDate civil{};
};

DayNumber DayOf(const icaltimetype& t);

bool IsFloating(const icaltimetype& t);

// A moment on the machine's clock.
LocalTime LocalAt(std::time_t seconds);

// A time of the file on the machine's clock: zoned and UTC times through the local time zone,
// floating times and dates as they stand.
LocalTime ToLocal(const icaltimetype& t);

// Whether an EXDATE names an instance: by date when either is a date, else by the moment
// (floating times compared as they stand).
bool SameInstance(const icaltimetype& a, const icaltimetype& b);

// Whether two instances of one event are the same, so that one goes: both dates of one day, or
// both times of one moment. A date and a time on the same day are two instances.
bool SameStart(const icaltimetype& a, const icaltimetype& b);

bool InRange(DayNumber day, const ICalendarSettings& s);

// A line of text without its line breaks: each CR or LF becomes a blank.
std::string OneLine(const char* utf8);

std::vector<std::string> Categories(icalcomponent* c);

bool NamesHoliday(const std::vector<std::string>& categories);

bool IsCancelled(icalcomponent* c);

// Splits a long note line at its last blank within the page width (in columns), or hard at
// the width, never inside a character or a grapheme cluster.
void WrapInto(std::string_view line, std::vector<std::string>& out);

// The note of a DESCRIPTION: the lines separated by CR LF and a NUL; none when the text is
// blank. Lines that do not fit the largest block are left out.
std::optional<std::vector<uint8_t>> NoteBody(const char* description);

// An open VTODO as a task, due on its DUE date or, without one, on the report's first day (a
// to-do list without dates still shows); none for a finished or cancelled one.
std::optional<Task> TaskOf(icalcomponent* todo, DayNumber firstDay);

}  // namespace solmek::ics_internal
