// Reading events: one VEVENT's occurrences turned into entries, with its overrides, exceptions
// and alarms.
// Relies on libical for: DTSTART/DTEND/DURATION getters with zones resolved, the recurrence
// iterator and RDATE/EXDATE values (walked through rule_walk), and icaltimetype arithmetic
// (icaltime_add, icaltime_compare) on resolved zones.
#include "report/ics/ics_event_reader.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/columns.h"
#include "platform/cp437.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "report/ics/ics_values.h"
#include "report/ics/ics_zones.h"
#include "report/ics/rule_walk.h"
#include "report/table/entry_format.h"

namespace solmek::ics_internal {

// Files an override under its UID, for masters read later: `instances` makes Excluded drop the
// replaced instance, `futures` lets FutureChangeOf hand later ones to the change. Every override
// must be noted before its master is read, or the replaced instance is entered twice. STATUS is
// not looked at here, so a cancelled override still takes its instance away from the master.
void EventReader::NoteOverride(icalcomponent* event, Overrides& overrides) {
  icalproperty* rid = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
  const char* uid = icalcomponent_get_uid(event);
  if (rid == nullptr || uid == nullptr) return;
  icaltimetype when = icalproperty_get_datetime_with_component(rid, event);
  if (icaltime_is_null_time(when)) return;
  overrides.instances[uid].push_back(when);
  icalparameter* range = icalproperty_get_first_parameter(rid, ICAL_RANGE_PARAMETER);
  if (range != nullptr && icalparameter_get_range(range) == ICAL_RANGE_THISANDFUTURE) {
    icaltimetype start = icalcomponent_get_dtstart(event);
    if (!icaltime_is_null_time(start)) {
      // The change keeps a bare pointer to the event, so the parsed tree has to outlive
      // `overrides`.
      overrides.futures[uid].push_back(FutureChange{when, event, ShiftBetween(when, start)});
    }
  }
}

// Sorts an event into one of three paths: an override enters itself, a single event enters once,
// and a recurring master enters its occurrences, those under a THISANDFUTURE change last.
// Cancelled events and those without a usable DTSTART give nothing.
void EventReader::Read(icalcomponent* event) {
  if (IsCancelled(event)) return;
  icaltimetype start = icalcomponent_get_dtstart(event);
  if (icaltime_is_null_time(start)) return;
  // Load comes before the paths below, since Occurrences, FutureChangeOf and Enter read the fields
  // it sets.
  Load(event, start);

  bool isOverride = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
  bool recurs = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) != nullptr ||
                icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY) != nullptr;
  // Tested before `recurs`, so an override with an RDATE list goes to EnterOverride and never to
  // Occurrences.
  if (isOverride) {
    EnterOverride(start);
    return;
  }
  if (!recurs) {
    Enter(start, false);
    return;
  }
  // Occurrences from a THISANDFUTURE change on are that change's: its start shift, its
  // length, its texts.
  std::map<const FutureChange*, std::vector<Instance>> changed;
  // Changed occurrences are set aside until the master is done: loading a change here would
  // replace the summary, length and note that the master's remaining occurrences still need.
  for (const Instance& occurrence : Occurrences(start)) {
    if (const FutureChange* change = FutureChangeOf(occurrence.start)) {
      changed[change].push_back(occurrence);
    } else {
      Enter(occurrence.start, true, occurrence.end);
    }
  }
  for (const auto& [change, instances] : changed) {
    // A cancelled THISANDFUTURE change ends the series: its occurrences were already taken from
    // the master and are now dropped.
    if (IsCancelled(change->event)) continue;
    Load(change->event, icalcomponent_get_dtstart(change->event));
    for (const Instance& occurrence : instances) {
      std::optional<icaltimetype> end;
      // The occurrence's own period end counts only when the change brings no DTEND or DURATION;
      // it then moves by the same shift as the start.
      if (!hasEnd_ && occurrence.end) end = Shifted(*occurrence.end, change->shift);
      Enter(Shifted(occurrence.start, change->shift), true, end);
    }
  }
}

// An instance at 18:00 whose override starts at 19:30 on the same day gives 5400, which moves each
// later occurrence by an hour and a half. A date set against a time has no such distance and gives
// 0.
int EventReader::ShiftBetween(const icaltimetype& instance, icaltimetype start) {
  if (instance.is_date != start.is_date) return 0;
  if (instance.zone != nullptr && start.zone != nullptr && instance.zone != start.zone) {
    start = icaltime_convert_to_zone(start, const_cast<icaltimezone*>(instance.zone));
  }
  icaltimetype a = instance;
  icaltimetype b = start;
  // With both zones cleared the difference is one of clock readings, so a change to or from
  // daylight saving between the two adds no hour.
  a.zone = b.zone = nullptr;
  return static_cast<int>(MomentOf(b) - MomentOf(a));
}

icaltimetype EventReader::Shifted(const icaltimetype& t, int shift) {
  return shift == 0 ? t : icaltime_add(t, icaldurationtype_from_int(shift));
}

// With changes from 5 and 12 January, an occurrence on the 14th gets the second, one on the 7th
// the first and one on the 3rd none. The list is in the order of noting, not of dates, so it is
// searched to its end; of two changes with equal `from` the first noted stays.
const EventReader::FutureChange* EventReader::FutureChangeOf(const icaltimetype& instance) const {
  const char* uid = icalcomponent_get_uid(event_);
  if (uid == nullptr) return nullptr;
  auto changes = futures_.find(uid);
  if (changes == futures_.end()) return nullptr;
  const FutureChange* latest = nullptr;
  for (const FutureChange& change : changes->second) {
    if (icaltime_compare(change.from, instance) > 0) continue;
    if (latest == nullptr || icaltime_compare(change.from, latest->from) > 0) latest = &change;
  }
  return latest;
}

// The override's own start goes in first. RDATE instances follow if they differ from that start
// and from one another and reach the range; EXDATEs are not consulted on this path.
void EventReader::EnterOverride(const icaltimetype& start) {
  Enter(start, true);
  std::vector<Instance> more;
  for (icalproperty* p = icalcomponent_get_first_property(event_, ICAL_RDATE_PROPERTY);
       p != nullptr; p = icalcomponent_get_next_property(event_, ICAL_RDATE_PROPERTY)) {
    Instance instance = RDateInstance(p, start);
    if (icaltime_is_null_time(instance.start) || SameStart(instance.start, start)) continue;
    if (std::any_of(more.begin(), more.end(),
                    [&](const Instance& i) { return SameStart(i.start, instance.start); })) {
      continue;
    }
    if (Reaches(instance.start, instance.end)) more.push_back(instance);
  }
  for (const Instance& instance : more) Enter(instance.start, true, instance.end);
}

// Replaces the whole state of the event read before, so nothing of one event shows in the entries
// of the next.
void EventReader::Load(icalcomponent* event, const icaltimetype& start) {
  // This changes the component itself and must precede the reading of `hasEnd_` and `duration_`
  // below.
  DropDurationBesideEnd(event);
  event_ = event;
  // Without this reset Note() would hand the previous event's block to this one.
  note_ = nullptr;
  noteMade_ = false;
  hasEnd_ = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY) != nullptr ||
            icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY) != nullptr;
  duration_ = hasEnd_ ? icalcomponent_get_duration(event) : icaldurationtype_null_duration();
  exactSeconds_ = ExactLength(event, start);
  summary_ = OneLine(icalcomponent_get_summary(event));
  categories_ = Categories(event);
  alarm_ = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT) != nullptr;
  noteBody_ = NoteBody(icalcomponent_get_description(event));
  hasNote_ = noteBody_.has_value();
}

void EventReader::DropDurationBesideEnd(icalcomponent* event) {
  if (icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY) == nullptr) return;
  // The search starts anew each round because the property just found is taken out of the list.
  // Once removed it belongs to the caller, who has to free it.
  while (icalproperty* p = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
    icalcomponent_remove_property(event, p);
    icalproperty_free(p);
  }
}

// In December 09:00 in New York to 16:00 in Berlin is 14:00 to 15:00 UTC, so 3600 seconds, where
// the clock readings differ by seven hours. The result may be zero or negative; Enter then shows
// no end. Without a value Enter falls back on `duration_`.
std::optional<long> EventReader::ExactLength(icalcomponent* event, const icaltimetype& start) {
  if (icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY) == nullptr) {
    return std::nullopt;
  }
  icaltimetype end = icalcomponent_get_dtend(event);
  if (icaltime_is_null_time(end) || start.is_date || end.is_date || start.zone == nullptr ||
      end.zone == nullptr) {
    return std::nullopt;
  }
  return static_cast<long>(MomentOf(end) - MomentOf(start));
}

int EventReader::DaysCovered() const {
  if (!hasEnd_) return 1;
  // Whole days only: 25 to 27 December is 172800 seconds and gives 2, while 36 hours give 1. Zero
  // and negative lengths are raised to 1 below.
  int days = icaldurationtype_as_int(duration_) / 86400;
  return std::max(days, 1);
}

int EventReader::DaysCovered(const icaltimetype& start,
                             const std::optional<icaltimetype>& ownEnd) const {
  if (!ownEnd || !ownEnd->is_date) return DaysCovered();
  std::int64_t days = CivilDays(ownEnd->year, ownEnd->month, ownEnd->day) -
                      CivilDays(start.year, start.month, start.day);
  // Clamped while still 64 bits wide, so a period over a huge span cannot overflow the int. An end
  // on or before the start counts as one day.
  return static_cast<int>(std::clamp<std::int64_t>(days, 1, kDaysInReach));
}

// A timed occurrence counts on its start day alone, an all-day one on each day it covers: three
// days from 14 December reach a range that begins on the 15th, as `last` is the 16th.
bool EventReader::Reaches(const icaltimetype& t, const std::optional<icaltimetype>& ownEnd) const {
  if (!t.is_date && FarFromRange(t) != 0) return false;
  DayNumber first = ToLocal(t).day;
  if (!first.Valid()) return false;
  DayNumber last = t.is_date ? AddDays(first, DaysCovered(t, ownEnd) - 1) : first;
  return last.Valid() && settings_.beginDate <= last && first <= settings_.endDate;
}

// For a range of 14 to 20 December, 11 December gives -1 and 12 December 0; at the other end 22
// December gives 0 and 23 December 1. A 0 means that the caller must convert and compare exactly.
int EventReader::FarFromRange(const icaltimetype& t) const {
  constexpr int kMargin = 2;
  std::int64_t day = CivilDays(t.year, t.month, t.day);
  CivilDate begin = DateOf(settings_.beginDate);
  CivilDate end = DateOf(settings_.endDate);
  if (day + kMargin < CivilDays(begin.year, begin.month, begin.day)) return -1;
  if (day > CivilDays(end.year, end.month, end.day) + kMargin) return 1;
  return 0;
}

bool EventReader::PastRange(const icaltimetype& t) const {
  if (!t.is_date && FarFromRange(t) != 0) return FarFromRange(t) > 0;
  CivilDate c = ToLocal(t).civil;
  CivilDate end = DateOf(settings_.endDate);
  // Compared as year, month and day, since a date outside the day numbers still has to fall on the
  // right side of the range.
  return std::tie(c.year, c.month, c.day) > std::tie(end.year, end.month, end.day);
}

// The list may hold null times from unreadable EXDATEs, which Occurrences passes over.
std::vector<icaltimetype> EventReader::Excluded() const {
  std::vector<icaltimetype> excluded;
  for (icalproperty* p = icalcomponent_get_first_property(event_, ICAL_EXDATE_PROPERTY);
       p != nullptr; p = icalcomponent_get_next_property(event_, ICAL_EXDATE_PROPERTY)) {
    excluded.push_back(icalproperty_get_datetime_with_component(p, event_));
  }
  const char* uid = icalcomponent_get_uid(event_);
  if (uid != nullptr) {
    auto moved = overrides_.find(uid);
    if (moved != overrides_.end()) {
      excluded.insert(excluded.end(), moved->second.begin(), moved->second.end());
    }
  }
  return excluded;
}

std::tm EventReader::FirstDayMidnight() const {
  CivilDate first = DateOf(settings_.beginDate);
  std::tm day{};
  // `std::tm` counts years from 1900 and months from 0: 14 December 2026 becomes 126, 11, 14.
  day.tm_year = first.year - 1900;
  day.tm_mon = first.month - 1;
  day.tm_mday = first.day;
  return day;
}

// Gathers candidates from DTSTART, the rules and the RDATEs, then sorts them, drops repeated
// starts and last takes out the exclusions. The result is in order of time and ready for Enter.
std::vector<Instance> EventReader::Occurrences(const icaltimetype& start) {
  std::vector<Instance> found;
  auto add = [&](const icaltimetype& t, std::optional<icaltimetype> end = std::nullopt) {
    if (!icaltime_is_null_time(t) && Reaches(t, end)) found.push_back(Instance{t, end});
  };
  add(start);
  std::vector<icaltimetype> excluded = Excluded();
  // Each rule is walked over the range only, and no further than the table can take.
  RuleWalk walk;
  // An all-day event of several days may start before the range and still reach into it, so the
  // walk is told how many days each instance covers.
  walk.from = WalkStart(start, FirstDayMidnight(), start.is_date ? DaysCovered() : 1);
  walk.reaches = [this](const icaltimetype& t) { return Reaches(t); };
  walk.pastRange = [this](const icaltimetype& t) { return PastRange(t); };
  // The free places, plus one for each exclusion that may strike a start out again, plus one for a
  // DTSTART that the rule repeats. With two places free and no exclusions `room` is 3.
  size_t room = static_cast<size_t>(table_.Limit() - std::min(table_.Count(), table_.Limit())) +
                excluded.size() + 1;
  walk.keep = room + overflowLeft_;
  for (icalproperty* p = icalcomponent_get_first_property(event_, ICAL_RRULE_PROPERTY);
       p != nullptr; p = icalcomponent_get_next_property(event_, ICAL_RRULE_PROPERTY)) {
    RuleOccurrences walked = WalkRule(icalproperty_get_rrule(p), start, walk);
    if (walked.cut) ruleCut_ = true;
    const std::string& scale = walked.unknownScale;
    if (!scale.empty() &&
        std::find(unknownScales_.begin(), unknownScales_.end(), scale) == unknownScales_.end()) {
      unknownScales_.push_back(scale);
    }
    for (const icaltimetype& t : walked.starts) found.push_back(Instance{t, std::nullopt});
    if (walked.starts.size() > room) {
      // Starts beyond `room` are charged to a budget shared by the reader's events: 31 starts
      // against a room of 3 take 28 from it, leaving 19972 of 20000.
      overflowLeft_ -= std::min(overflowLeft_, walked.starts.size() - room);
    }
  }
  for (icalproperty* p = icalcomponent_get_first_property(event_, ICAL_RDATE_PROPERTY);
       p != nullptr; p = icalcomponent_get_next_property(event_, ICAL_RDATE_PROPERTY)) {
    Instance instance = RDateInstance(p, start);
    add(instance.start, instance.end);
  }
  // DTSTART is mostly also the rule's first instance, and an RDATE may repeat one.
  std::stable_sort(found.begin(), found.end(), [](const Instance& a, const Instance& b) {
    return icaltime_compare(a.start, b.start) < 0;
  });
  // `unique` keeps the first of equal starts and the sort is stable, so DTSTART wins over a rule's
  // start, and both win over an RDATE period with its own end.
  found.erase(
      std::unique(found.begin(), found.end(),
                  [](const Instance& a, const Instance& b) { return SameStart(a.start, b.start); }),
      found.end());
  // SameInstance rather than SameStart, as an EXDATE may be a bare date that strikes out a timed
  // occurrence of that day.
  std::erase_if(found, [&](const Instance& t) {
    return std::any_of(excluded.begin(), excluded.end(), [&](const icaltimetype& x) {
      return !icaltime_is_null_time(x) && SameInstance(t.start, x);
    });
  });
  return found;
}

Instance EventReader::RDateInstance(icalproperty* p, const icaltimetype& start) const {
  icaldatetimeperiodtype value = icalproperty_get_rdate(p);
  // A null `time` marks the value as a period; if the period's start is null too, the null
  // instance goes back and the callers drop it.
  bool period = icaltime_is_null_time(value.time);
  Instance instance{period ? value.period.start : value.time, std::nullopt};
  icaltimetype& t = instance.start;
  if (icaltime_is_null_time(t)) return instance;
  if (!t.is_date && t.zone == nullptr) {
    icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    if (tzid != nullptr) {
      // The zones of the event's calendar, then of those around it, as the library looks
      // them up.
      const char* name = icalparameter_get_tzid(tzid);
      icaltimezone* zone = nullptr;
      for (icalcomponent* around = icalcomponent_get_parent(event_);
           around != nullptr && zone == nullptr; around = icalcomponent_get_parent(around)) {
        zone = icalcomponent_get_timezone(around, name);
      }
      if (zone == nullptr) zone = icaltimezone_get_builtin_timezone(name);
      if (zone == nullptr) zone = icaltimezone_get_builtin_timezone_from_tzid(name);
      t.zone = zone;
    } else if (!IsFloating(start)) {
      t.zone = start.zone;
    }
  }
  if (!period) return instance;
  if (t.is_date) {
    // A period that mixes a date and a time, or a date and hours, was left out as broken.
    instance.end = icaltime_is_null_time(value.period.end) ? icaltime_add(t, value.period.duration)
                                                           : value.period.end;
    return instance;
  }
  icaltimetype end = value.period.end;
  if (icaltime_is_null_time(end)) {
    // A period given as start and duration: 09:00 with PT1H ends at 10:00.
    end = EndAfter(t, value.period.duration);
  } else if (end.zone == nullptr && !end.is_date) {
    // A UTC end keeps its zone; a local one is read in the start's.
    end.zone = t.zone;
  }
  instance.end = end;
  return instance;
}

// Each refusal by a full table adds one to `skipped`, so callers must ask once for every entry
// they would have made, and must expect null.
Appointment* EventReader::NewEntry() {
  Appointment* entry = table_.NewEntry();
  if (entry == nullptr) ++table_.skipped;
  return entry;
}

const NotesBlock* EventReader::Note() {
  if (!hasNote_ || !printNotes_) return nullptr;
  if (!noteMade_) {
    // Set before the attempt, so a failed block is not tried again for each occurrence.
    noteMade_ = true;
    note_ = KeepNote(table_, *noteBody_);
    if (note_ == nullptr) {
      result_.notesMemoryShort = true;
      // This is the caller's flag: after one failure later events get no note blocks either,
      // though their entries keep FlagNotes.
      printNotes_ = false;
    }
  }
  return note_;
}

void EventReader::Enter(const icaltimetype& start, bool repeat,
                        const std::optional<icaltimetype>& ownEnd) {
  uint16_t flags = (repeat ? FlagRepeat : 0) | (hasNote_ ? FlagNotes : 0);
  if (start.is_date) {
    DayNumber first = DayOf(start);
    if (NamesHoliday(categories_)) flags |= FlagHoliday;
    int days = DaysCovered(start, ownEnd);
    // The days before the range are stepped over at once: a period may span decades.
    int d =
        first.Valid() && first < settings_.beginDate ? settings_.beginDate.value - first.value : 0;
    // For a range from 14 December and a period from the 1st, `d` starts at 13.
    for (; d < days; ++d) {
      DayNumber day = AddDays(first, d);
      if (!day.Valid() || settings_.endDate < day) break;
      if (!InRange(day, settings_)) continue;
      Appointment* entry = NewEntry();
      // Goes on rather than returning, so that each further day is counted as skipped too.
      if (entry == nullptr) continue;
      *entry = MakeDayEntry(day, flags, summary_, Note());
    }
    return;
  }
  LocalTime local = ToLocal(start);
  if (!InRange(local.day, settings_)) return;
  Appointment* entry = NewEntry();
  if (entry == nullptr) return;
  std::string text = summary_;
  std::optional<LocalTime> end;
  if (ownEnd) {
    // An end at or before the start is not shown, nor does the event's own length step in for it.
    if (MomentOf(*ownEnd) > MomentOf(start)) end = ToLocal(*ownEnd);
  } else if (exactSeconds_ && start.zone != nullptr) {
    if (*exactSeconds_ > 0) {
      // Added to the moment, so each occurrence lasts as long as the first even across a clock
      // change.
      end = LocalAt(static_cast<std::time_t>(MomentOf(start) + *exactSeconds_));
    }
  } else if (hasEnd_ && icaldurationtype_as_int(duration_) > 0) {
    end = ToLocal(EndAfter(start, duration_));
  }
  if (end) {
    flags |= FlagEndTime;
    std::string shown =
        FormatTime(MakeTime(end->hour, end->minute, 0), settings_.hours24 ? "hh:mm  " : "hh:mmt ");
    // The pattern pads with blanks; they are cut and one is put back, giving "10:30a Talk" or
    // "13:15 Lunch".
    shown.erase(shown.find_last_not_of(' ') + 1);
    text = shown + " " + text;
  }
  if (alarm_) flags |= FlagAlarm;
  *entry = MakeTimedEntry(local.day, local.hour, local.minute, flags, text, Note());
}

}  // namespace solmek::ics_internal
