// iCalendar (.ics) files read into the appointment table, beside the appointment-file reader.
//
// The file is parsed, its time zones resolved and its recurrences expanded by libical; this
// reader only maps what falls into the selected range onto the entries the layouts know:
//
//   VEVENT with a time   KindTimed at the local start time, 56 seconds; FlagRepeat for an
//                        occurrence of RRULE/RDATE (EXDATE honoured, RECURRENCE-ID overrides
//                        put in place of the occurrence they replace); FlagAlarm with a
//                        VALARM; FlagEndTime with DTEND or DURATION (the text then begins with
//                        the end time and a blank); FlagNotes with a DESCRIPTION
//   all-day VEVENT       KindDay on each day it covers, 0 seconds; FlagHoliday when a
//                        CATEGORIES value names a holiday; FlagRepeat, FlagNotes as above
//   VTODO                a task entry, as the task file's tasks are made, due on its DUE
//                        date or, without one, on the report's first day
//   STATUS:CANCELLED     left out (a cancelled override removes its occurrence)
//
// Times with a zone are shown in the machine's local time zone (TZ); floating times as they
// stand, and so are times whose zone name cannot be resolved (a warning line names it). Texts are
// turned from UTF-8 into CP437.
//
// The solmek program reaches ReadICalendar through the iCalendar module (solmek-ics.so, its
// list report/modules/ics_functions.inc).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/day_number.h"
#include "report/table/appointment_table.h"

namespace solmek {

/// Whether the first bytes of a file are those of an iCalendar file: "BEGIN:VCALENDAR", after
/// an optional UTF-8 byte-order mark.
bool LooksLikeICalendar(std::string_view firstBytes);

/// How many first bytes `LooksLikeICalendar` needs: the byte-order mark and the 15 letters.
inline constexpr size_t kICalendarMarkBytes = 3 + 15;

/// What the reader takes from the run settings and the defaults block.
struct ICalendarSettings {
  DayNumber beginDate{};
  DayNumber endDate{};
  bool printNotes = true;  // keep DESCRIPTION texts as notes
  bool hours24 = false;    // TimeFormat 0: end times as "hh:mm", else "hh:mma"
  bool tasksFirst = true;  // TasksFirst: tasks before the day's appointments
};

/// What went wrong while reading; the entries that could be read are in the table either way.
struct ICalendarResult {
  /// The parser's reason when the file could not be read wholly (a broken line, a missing END,
  /// no calendar at all).
  std::optional<std::string> problem;
  /// Memory for a note ran out; from then on no note was kept (the caller switches PrintNotes
  /// off).
  bool notesMemoryShort = false;
  /// Warning lines to show, each once: time zone names that could not be resolved (their
  /// times are read as written).
  std::vector<std::string> warnings;
};

/// Reads an iCalendar file's events of `settings.beginDate`..`settings.endDate` into `table`,
/// then its open tasks, sorted by due date and priority, as task entries. Entries that find the
/// table full count as skipped.
ICalendarResult ReadICalendar(std::string_view content, const ICalendarSettings& settings,
                              AppointmentTable& table);

/// What a read did with the file's events.
struct ICalendarReadStats {
  size_t parsedEvents = 0;    // parsed together into one tree, held until the end
  size_t deferredEvents = 0;  // parsed alone at their turn, each freed once read
};

/// `ReadICalendar`, with the events that can be parsed alone so parsed (`oneAtATime`, as
/// `ReadICalendar` does) or all parsed into one tree (to compare with, in tests), and what was
/// done with them.
ICalendarResult ReadICalendarCounted(std::string_view content, const ICalendarSettings& settings,
                                     AppointmentTable& table, bool oneAtATime,
                                     ICalendarReadStats& stats);

}  // namespace solmek
