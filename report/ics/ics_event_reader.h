// Reading events: one VEVENT's occurrences turned into entries, with its overrides, exceptions
// and alarms.
// Relies on libical for: DTSTART/DTEND/DURATION getters with zones resolved, the recurrence
// iterator and RDATE/EXDATE values (walked through rule_walk), and icaltimetype arithmetic
// (icaltime_add, icaltime_compare) on resolved zones.
#pragma once

#include <libical/ical.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/columns.h"
#include "platform/cp437.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "report/ics/content_lines.h"
#include "report/ics/ics_reader.h"
#include "report/ics/ics_values.h"
#include "report/ics/ics_zones.h"
#include "report/ics/rule_walk.h"
#include "report/table/entry_format.h"

namespace solmek::ics_internal {

// How many occurrences of repeat rules that find the table full are still walked, to count
// them as skipped, in one calendar.
constexpr size_t kOverflowCounted = 20000;
// No all-day instance covers more days than day numbers count.
constexpr std::int64_t kDaysInReach = DayNumber::kLastValid + 1;

// One instance of a recurring event: its start, and its own end when a period gave it one.
struct Instance {
  icaltimetype start;
  std::optional<icaltimetype> end;
};

// One VEVENT's occurrences turned into entries.
class EventReader {
 public:
  // A RECURRENCE-ID;RANGE=THISANDFUTURE override: the instance it names and every later one
  // of its master take its changes.
  struct FutureChange {
    icaltimetype from;  // the instance it names
    icalcomponent* event;
    int shift;  // its start less that instance's, in seconds on the clock
  };

  // The overrides of the file by UID (one UID names one event in all its calendars), so that
  // their masters leave those instances out.
  struct Overrides {
    std::map<std::string, std::vector<icaltimetype>> instances;
    std::map<std::string, std::vector<FutureChange>> futures;
  };

  // Remembers an override in `overrides`.
  static void NoteOverride(icalcomponent* event, Overrides& overrides);

  EventReader(const ICalendarSettings& settings, AppointmentTable& table, bool& printNotes,
              bool& ruleCut, std::vector<std::string>& unknownScales, ICalendarResult& result,
              const Overrides& overrides)
      : settings_(settings),
        table_(table),
        printNotes_(printNotes),
        ruleCut_(ruleCut),
        unknownScales_(unknownScales),
        result_(result),
        overrides_(overrides.instances),
        futures_(overrides.futures) {}

  void Read(icalcomponent* event);

 private:
  // The clock time from an instance to the start an override gives it, read in the
  // instance's zone.
  static int ShiftBetween(const icaltimetype& instance, icaltimetype start);

  static icaltimetype Shifted(const icaltimetype& t, int shift);

  // The latest THISANDFUTURE change of the event being read that starts at or before an
  // instance; none when no change reaches it.
  const FutureChange* FutureChangeOf(const icaltimetype& instance) const;

  // An override's own instance, and the instances of its own RDATE list.
  void EnterOverride(const icaltimetype& start);

  // Takes what the entries of one event show.
  void Load(icalcomponent* event, const icaltimetype& start);

  // DTEND and DURATION together are not allowed, yet several exporters write both; libical then
  // gives the event neither an end nor a length. The DTEND counts: the DURATION goes.
  static void DropDurationBesideEnd(icalcomponent* event);

  // The length of a timed event whose DTSTART and DTEND both name a zone (or UTC), as the
  // time between the two moments: the ends may lie in different zones, and libical's own
  // duration subtracts their clock readings.
  static std::optional<long> ExactLength(icalcomponent* event, const icaltimetype& start);

  // Days an all-day event covers: its DTEND or DURATION in whole days, at least one.
  int DaysCovered() const;

  // Days an all-day instance covers: up to the day before the end date of its own period,
  // at least one; else as many as the event.
  int DaysCovered(const icaltimetype& start, const std::optional<icaltimetype>& ownEnd) const;

  // Whether an occurrence starting at `t` (and ending at `ownEnd`, a period's) can give an
  // entry in the range.
  bool Reaches(const icaltimetype& t,
               const std::optional<icaltimetype>& ownEnd = std::nullopt) const;

  // Whether a time's own clock date lies so far before (-1) or after (1) the range that no
  // zone brings it in (offsets stay within a day), so that it needs no conversion; else 0.
  int FarFromRange(const icaltimetype& t) const;

  // Whether an occurrence starts after the range; dates before 1900 do not, those after 2078
  // do.
  bool PastRange(const icaltimetype& t) const;

  // The instances the master leaves out: its EXDATEs and those an override replaces.
  std::vector<icaltimetype> Excluded() const;

  // Midnight of the range's first day on the machine's clock.
  std::tm FirstDayMidnight() const;

  // The instances of a recurring master that reach the range: DTSTART, every RRULE and RDATE
  // instance, less the EXDATEs and the instances that an override replaces.
  std::vector<Instance> Occurrences(const icaltimetype& start);

  // One RDATE: a date, a date and time, or a period, which brings its own end (given, or its
  // start and duration); a time without its own zone takes the zone that its TZID names, else
  // the master's. A period of dates (which exporters write, though RFC 5545's periods start
  // with a time) ends on its end date, or after the days of its duration, as DTEND and
  // DURATION of an all-day event do: 20261214/20261216 covers 14 and 15 December.
  Instance RDateInstance(icalproperty* p, const icaltimetype& start) const;

  Appointment* NewEntry();

  // The event's note block, made once and shared by all its entries; none while notes are off.
  const NotesBlock* Note();

  void Enter(const icaltimetype& start, bool repeat,
             const std::optional<icaltimetype>& ownEnd = std::nullopt);

  const ICalendarSettings& settings_;
  AppointmentTable& table_;
  bool& printNotes_;
  bool& ruleCut_;                            // a rule was given up
  std::vector<std::string>& unknownScales_;  // calendar scales not computed, in order found
  ICalendarResult& result_;
  const std::map<std::string, std::vector<icaltimetype>>& overrides_;
  const std::map<std::string, std::vector<FutureChange>>& futures_;
  // Occurrences beyond what the table can take are walked, to be counted as skipped, only up
  // to this many in all: an endless rule then costs no more than a bounded walk.
  size_t overflowLeft_ = kOverflowCounted;

  // The event being read.
  icalcomponent* event_ = nullptr;
  bool hasEnd_ = false;
  icaldurationtype duration_{};
  std::optional<long> exactSeconds_;
  std::string summary_;
  std::vector<std::string> categories_;
  bool alarm_ = false;
  std::optional<std::vector<uint8_t>> noteBody_;
  bool hasNote_ = false;
  bool noteMade_ = false;
  const NotesBlock* note_ = nullptr;
};

}  // namespace solmek::ics_internal
