// The iCalendar reader: libical parses, resolves zones and expands rules; here the results
// become appointment entries and tasks.
#include "report/ics/ics_reader.h"

#include <libical/ical.h>
#include <unistd.h>

#include <algorithm>
#include <compare>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "common/messages.h"
#include "platform/columns.h"
#include "platform/cp437.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "report/ics/content_lines.h"
#include "report/ics/ics_zones.h"
#include "report/ics/rule_walk.h"
#include "report/table/entry_format.h"
#include "report/tasks/task_entries.h"

namespace solmek {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Task fields, as the task file holds them.
constexpr size_t kTaskDescriptionLimit = 50;
constexpr size_t kTaskShortTextLimit = 10;
// At most this much of a zone or calendar scale name that could not be resolved is shown in its
// warning.
constexpr size_t kZoneNameShown = 64;
// A note line shows 64 characters on the page; longer lines are wrapped to that width.
constexpr size_t kNoteLineWidth = 64;
// The largest note block the appointment-file reader keeps (a sub-record of 4096 bytes).
constexpr size_t kNotesBlockLimit = 4096 - 6;
// How many occurrences of repeat rules that find the table full are still walked, to count
// them as skipped, in one calendar.
constexpr size_t kOverflowCounted = 20000;
// No all-day instance covers more days than day numbers count.
constexpr std::int64_t kDaysInReach = DayNumber::kLastValid + 1;

using ComponentPtr = std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)>;
using ParserPtr = std::unique_ptr<icalparser, decltype(&icalparser_free)>;

// libical writes some of its complaints straight to standard error, which would land in the
// middle of the screen. While it works they go to a scratch file instead; the first of them
// serves as the parser's reason when the tree itself names none.
class ParserMessages {
 public:
  ParserMessages() {
    std::fflush(stderr);
    scratch_ = std::tmpfile();
    saved_ = scratch_ == nullptr ? -1 : dup(STDERR_FILENO);
    if (saved_ >= 0) dup2(fileno(scratch_), STDERR_FILENO);
  }
  ParserMessages(const ParserMessages&) = delete;
  ParserMessages& operator=(const ParserMessages&) = delete;
  ~ParserMessages() {
    Restore();
    if (scratch_ != nullptr) std::fclose(scratch_);
  }

  // Gives standard error back; the first message, without its "file:line: " origin.
  std::optional<std::string> First() {
    Restore();
    if (scratch_ == nullptr) return std::nullopt;
    std::rewind(scratch_);
    char line[512];
    if (std::fgets(line, sizeof line, scratch_) == nullptr) return std::nullopt;
    std::string_view text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    size_t origin = text.find(": ");
    if (origin != std::string_view::npos) text.remove_prefix(origin + 2);
    if (text.empty()) return std::nullopt;
    return Utf8ToCp437(text);
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }

  std::FILE* scratch_ = nullptr;
  int saved_ = -1;
};

// A date and time on the machine's clock; `civil` keeps the date also where no day number
// can hold it.
struct LocalTime {
  DayNumber day{};
  int hour = 0;
  int minute = 0;
  CivilDate civil{};
};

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

// The first reason the parser left among a component's own properties, skipping properties
// that were only empty (real exports are full of "LOCATION:" lines, which say nothing wrong).
std::optional<std::string> OwnParseError(icalcomponent* c) {
  for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY)) {
    const char* text = icalproperty_get_xlicerror(p);
    std::string_view reason = text == nullptr ? "" : text;
    if (reason.starts_with("No value for ")) continue;
    while (!reason.empty() && (reason.back() == ' ' || reason.back() == ':')) {
      reason.remove_suffix(1);
    }
    return OneLine(std::string(reason).c_str());
  }
  return std::nullopt;
}

// The first reason the parser left in a tree, walked in its order (a component's own
// properties, then its components) without recursion.
std::optional<std::string> FirstParseError(icalcomponent* root) {
  std::vector<icalcomponent*> pending{root};
  std::vector<icalcomponent*> children;
  while (!pending.empty()) {
    icalcomponent* c = pending.back();
    pending.pop_back();
    if (auto reason = OwnParseError(c)) return reason;
    children.clear();
    for (icalcomponent* sub = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT);
         sub != nullptr; sub = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
      children.push_back(sub);
    }
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return std::nullopt;
}

// The place of a component in the file, for what is reported first, as the tree orders its
// components: the component of the top level (or the calendar) it lies in; then 0 for that
// one's own properties, 1 for its zones (the parser puts them first), 2 s + 2 for an event
// parsed alone that came before its s-th other parsed component and 2 s + 3 for that
// component; then the number of the zone or of the event parsed alone.
using Place = std::tuple<size_t, size_t, size_t>;

Place ParsedPlace(size_t top, size_t slot) { return {top, 2 * slot + 3, 0}; }
Place DeferredPlace(size_t top, const DeferredEvent& event, size_t number) {
  return {top, 2 * event.slot + 2, number};
}

// The components of the file's top level: the root's, when the parser gathered several.
std::vector<icalcomponent*> TopLevel(icalcomponent* root) {
  if (icalcomponent_isa(root) != ICAL_XROOT_COMPONENT) return {root};
  std::vector<icalcomponent*> tops;
  for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT); c != nullptr;
       c = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT)) {
    tops.push_back(c);
  }
  return tops;
}

bool IsZone(icalcomponent* c) { return icalcomponent_isa(c) == ICAL_VTIMEZONE_COMPONENT; }

// The components of the top level other than zones, in the file's order (the parser puts a
// parent's zones before its other components).
std::vector<icalcomponent*> OtherTops(icalcomponent* root) {
  std::vector<icalcomponent*> tops = TopLevel(root);
  std::erase_if(tops, IsZone);
  return tops;
}

// Whether the parser built the components of the top level, and those inside them, as the
// lines have them, so that each event held back has its place among them; and whether each
// calendar with such events is a VCALENDAR. A file cut short (`complete` false) leaves only
// its first component, and one complete file may end in an open one that goes with the parser.
bool SameComponents(icalcomponent* root, bool complete, const ContentLines& lines) {
  std::vector<ContentLines::TopLevel> expected = lines.Tops();
  if (expected.empty()) return false;
  if (!complete) {
    expected.resize(1);
  } else if (lines.OpenAtEnd()) {
    expected.pop_back();
  }
  std::vector<icalcomponent*> tops = TopLevel(root);
  size_t zones = std::count_if(tops.begin(), tops.end(), IsZone);
  std::erase_if(expected, [](const ContentLines::TopLevel& t) { return t.zone; });
  if (tops.size() - zones != expected.size()) return false;
  std::vector<icalcomponent*> others = OtherTops(root);
  for (size_t t = 0; t < others.size(); ++t) {
    size_t innerZones = 0;
    size_t innerOthers = 0;
    for (icalcomponent* c = icalcomponent_get_first_component(others[t], ICAL_ANY_COMPONENT);
         c != nullptr; c = icalcomponent_get_next_component(others[t], ICAL_ANY_COMPONENT)) {
      ++(IsZone(c) ? innerZones : innerOthers);
    }
    if (innerZones != expected[t].zones || innerOthers != expected[t].others) return false;
  }
  return std::all_of(lines.Deferred().begin(), lines.Deferred().end(),
                     [&](const DeferredEvent& event) {
                       return event.top < others.size() &&
                              icalcomponent_isa(others[event.top]) == ICAL_VCALENDAR_COMPONENT;
                     });
}

// A reason and where it was found.
struct PlacedReason {
  Place place;
  std::string reason;
};

// FirstParseError of the parsed tree, with its place.
std::optional<PlacedReason> FirstParseErrorPlaced(icalcomponent* root) {
  if (icalcomponent_isa(root) == ICAL_XROOT_COMPONENT) {
    if (auto reason = OwnParseError(root)) return PlacedReason{{0, 0, 0}, *reason};
  }
  std::vector<icalcomponent*> tops = TopLevel(root);
  for (size_t t = 0; t < tops.size(); ++t) {
    if (auto reason = OwnParseError(tops[t])) return PlacedReason{{t, 0, 0}, *reason};
    size_t zones = 0;
    size_t slot = 0;
    for (icalcomponent* c = icalcomponent_get_first_component(tops[t], ICAL_ANY_COMPONENT);
         c != nullptr; c = icalcomponent_get_next_component(tops[t], ICAL_ANY_COMPONENT)) {
      Place place = IsZone(c) ? Place{t, 1, zones++} : ParsedPlace(t, slot++);
      if (auto reason = FirstParseError(c)) return PlacedReason{place, *reason};
    }
  }
  return std::nullopt;
}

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
  static void NoteOverride(icalcomponent* event, Overrides& overrides) {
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
        overrides.futures[uid].push_back(FutureChange{when, event, ShiftBetween(when, start)});
      }
    }
  }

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

  void Read(icalcomponent* event) {
    if (IsCancelled(event)) return;
    icaltimetype start = icalcomponent_get_dtstart(event);
    if (icaltime_is_null_time(start)) return;
    Load(event, start);

    bool isOverride = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
    bool recurs = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) != nullptr ||
                  icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY) != nullptr;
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
    for (const Instance& occurrence : Occurrences(start)) {
      if (const FutureChange* change = FutureChangeOf(occurrence.start)) {
        changed[change].push_back(occurrence);
      } else {
        Enter(occurrence.start, true, occurrence.end);
      }
    }
    for (const auto& [change, instances] : changed) {
      if (IsCancelled(change->event)) continue;
      Load(change->event, icalcomponent_get_dtstart(change->event));
      for (const Instance& occurrence : instances) {
        std::optional<icaltimetype> end;
        if (!hasEnd_ && occurrence.end) end = Shifted(*occurrence.end, change->shift);
        Enter(Shifted(occurrence.start, change->shift), true, end);
      }
    }
  }

 private:
  // The clock time from an instance to the start an override gives it, read in the
  // instance's zone.
  static int ShiftBetween(const icaltimetype& instance, icaltimetype start) {
    if (instance.is_date != start.is_date) return 0;
    if (instance.zone != nullptr && start.zone != nullptr && instance.zone != start.zone) {
      start = icaltime_convert_to_zone(start, const_cast<icaltimezone*>(instance.zone));
    }
    icaltimetype a = instance;
    icaltimetype b = start;
    a.zone = b.zone = nullptr;
    return static_cast<int>(MomentOf(b) - MomentOf(a));
  }

  static icaltimetype Shifted(const icaltimetype& t, int shift) {
    return shift == 0 ? t : icaltime_add(t, icaldurationtype_from_int(shift));
  }

  // The latest THISANDFUTURE change of the event being read that starts at or before an
  // instance; none when no change reaches it.
  const FutureChange* FutureChangeOf(const icaltimetype& instance) const {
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

  // An override's own instance, and the instances of its own RDATE list.
  void EnterOverride(const icaltimetype& start) {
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

  // Takes what the entries of one event show.
  void Load(icalcomponent* event, const icaltimetype& start) {
    DropDurationBesideEnd(event);
    event_ = event;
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

  // DTEND and DURATION together are not allowed, yet several exporters write both; libical then
  // gives the event neither an end nor a length. The DTEND counts: the DURATION goes.
  static void DropDurationBesideEnd(icalcomponent* event) {
    if (icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY) == nullptr) return;
    while (icalproperty* p = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
      icalcomponent_remove_property(event, p);
      icalproperty_free(p);
    }
  }

  // The length of a timed event whose DTSTART and DTEND both name a zone (or UTC), as the
  // time between the two moments: the ends may lie in different zones, and libical's own
  // duration subtracts their clock readings.
  static std::optional<long> ExactLength(icalcomponent* event, const icaltimetype& start) {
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

  // Days an all-day event covers: its DTEND or DURATION in whole days, at least one.
  int DaysCovered() const {
    if (!hasEnd_) return 1;
    int days = icaldurationtype_as_int(duration_) / 86400;
    return std::max(days, 1);
  }

  // Days an all-day instance covers: up to the day before the end date of its own period,
  // at least one; else as many as the event.
  int DaysCovered(const icaltimetype& start, const std::optional<icaltimetype>& ownEnd) const {
    if (!ownEnd || !ownEnd->is_date) return DaysCovered();
    std::int64_t days = CivilDays(ownEnd->year, ownEnd->month, ownEnd->day) -
                        CivilDays(start.year, start.month, start.day);
    return static_cast<int>(std::clamp<std::int64_t>(days, 1, kDaysInReach));
  }

  // Whether an occurrence starting at `t` (and ending at `ownEnd`, a period's) can give an
  // entry in the range.
  bool Reaches(const icaltimetype& t,
               const std::optional<icaltimetype>& ownEnd = std::nullopt) const {
    if (!t.is_date && FarFromRange(t) != 0) return false;
    DayNumber first = ToLocal(t).day;
    if (!first.Valid()) return false;
    DayNumber last = t.is_date ? AddDays(first, DaysCovered(t, ownEnd) - 1) : first;
    return last.Valid() && settings_.beginDate <= last && first <= settings_.endDate;
  }

  // Whether a time's own clock date lies so far before (-1) or after (1) the range that no
  // zone brings it in (offsets stay within a day), so that it needs no conversion; else 0.
  int FarFromRange(const icaltimetype& t) const {
    constexpr int kMargin = 2;
    std::int64_t day = CivilDays(t.year, t.month, t.day);
    CivilDate begin = DateOf(settings_.beginDate);
    CivilDate end = DateOf(settings_.endDate);
    if (day + kMargin < CivilDays(begin.year, begin.month, begin.day)) return -1;
    if (day > CivilDays(end.year, end.month, end.day) + kMargin) return 1;
    return 0;
  }

  // Whether an occurrence starts after the range; dates before 1900 do not, those after 2078
  // do.
  bool PastRange(const icaltimetype& t) const {
    if (!t.is_date && FarFromRange(t) != 0) return FarFromRange(t) > 0;
    CivilDate c = ToLocal(t).civil;
    CivilDate end = DateOf(settings_.endDate);
    return std::tie(c.year, c.month, c.day) > std::tie(end.year, end.month, end.day);
  }

  // The instances the master leaves out: its EXDATEs and those an override replaces.
  std::vector<icaltimetype> Excluded() const {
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

  // Midnight of the range's first day on the machine's clock.
  std::tm FirstDayMidnight() const {
    CivilDate first = DateOf(settings_.beginDate);
    std::tm day{};
    day.tm_year = first.year - 1900;
    day.tm_mon = first.month - 1;
    day.tm_mday = first.day;
    return day;
  }

  // The instances of a recurring master that reach the range: DTSTART, every RRULE and RDATE
  // instance, less the EXDATEs and the instances that an override replaces.
  std::vector<Instance> Occurrences(const icaltimetype& start) {
    std::vector<Instance> found;
    auto add = [&](const icaltimetype& t, std::optional<icaltimetype> end = std::nullopt) {
      if (!icaltime_is_null_time(t) && Reaches(t, end)) found.push_back(Instance{t, end});
    };
    add(start);
    std::vector<icaltimetype> excluded = Excluded();
    // Each rule is walked over the range only, and no further than the table can take.
    RuleWalk walk;
    walk.from = WalkStart(start, FirstDayMidnight(), start.is_date ? DaysCovered() : 1);
    walk.reaches = [this](const icaltimetype& t) { return Reaches(t); };
    walk.pastRange = [this](const icaltimetype& t) { return PastRange(t); };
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
    found.erase(std::unique(found.begin(), found.end(),
                            [](const Instance& a, const Instance& b) {
                              return SameStart(a.start, b.start);
                            }),
                found.end());
    std::erase_if(found, [&](const Instance& t) {
      return std::any_of(excluded.begin(), excluded.end(), [&](const icaltimetype& x) {
        return !icaltime_is_null_time(x) && SameInstance(t.start, x);
      });
    });
    return found;
  }

  // One RDATE: a date, a date and time, or a period, which brings its own end (given, or its
  // start and duration); a time without its own zone takes the zone that its TZID names, else
  // the master's. A period of dates (which exporters write, though RFC 5545's periods start
  // with a time) ends on its end date, or after the days of its duration, as DTEND and
  // DURATION of an all-day event do: 20261214/20261216 covers 14 and 15 December.
  Instance RDateInstance(icalproperty* p, const icaltimetype& start) const {
    icaldatetimeperiodtype value = icalproperty_get_rdate(p);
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
      instance.end = icaltime_is_null_time(value.period.end)
                         ? icaltime_add(t, value.period.duration)
                         : value.period.end;
      return instance;
    }
    icaltimetype end = value.period.end;
    if (icaltime_is_null_time(end)) {
      end = EndAfter(t, value.period.duration);
    } else if (end.zone == nullptr && !end.is_date) {
      // A UTC end keeps its zone; a local one is read in the start's.
      end.zone = t.zone;
    }
    instance.end = end;
    return instance;
  }

  Appointment* NewEntry() {
    Appointment* entry = table_.NewEntry();
    if (entry == nullptr) ++table_.skipped;
    return entry;
  }

  // The event's note block, made once and shared by all its entries; none while notes are off.
  const NotesBlock* Note() {
    if (!hasNote_ || !printNotes_) return nullptr;
    if (!noteMade_) {
      noteMade_ = true;
      note_ = KeepNote(table_, *noteBody_);
      if (note_ == nullptr) {
        result_.notesMemoryShort = true;
        printNotes_ = false;
      }
    }
    return note_;
  }

  void Enter(const icaltimetype& start, bool repeat,
             const std::optional<icaltimetype>& ownEnd = std::nullopt) {
    uint16_t flags = (repeat ? FlagRepeat : 0) | (hasNote_ ? FlagNotes : 0);
    if (start.is_date) {
      DayNumber first = DayOf(start);
      if (NamesHoliday(categories_)) flags |= FlagHoliday;
      int days = DaysCovered(start, ownEnd);
      // The days before the range are stepped over at once: a period may span decades.
      int d = first.Valid() && first < settings_.beginDate ? settings_.beginDate.value - first.value
                                                           : 0;
      for (; d < days; ++d) {
        DayNumber day = AddDays(first, d);
        if (!day.Valid() || settings_.endDate < day) break;
        if (!InRange(day, settings_)) continue;
        Appointment* entry = NewEntry();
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
      if (MomentOf(*ownEnd) > MomentOf(start)) end = ToLocal(*ownEnd);
    } else if (exactSeconds_ && start.zone != nullptr) {
      if (*exactSeconds_ > 0) {
        end = LocalAt(static_cast<std::time_t>(MomentOf(start) + *exactSeconds_));
      }
    } else if (hasEnd_ && icaldurationtype_as_int(duration_) > 0) {
      end = ToLocal(EndAfter(start, duration_));
    }
    if (end) {
      flags |= FlagEndTime;
      std::string shown = FormatTime(MakeTime(end->hour, end->minute, 0),
                                     settings_.hours24 ? "hh:mm  " : "hh:mmt ");
      shown.erase(shown.find_last_not_of(' ') + 1);
      text = shown + " " + text;
    }
    if (alarm_) flags |= FlagAlarm;
    *entry = MakeTimedEntry(local.day, local.hour, local.minute, flags, text, Note());
  }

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

// The calendars of the tree: the root itself, or the VCALENDARs of a file that holds several,
// and then the root too, for events that a stray END line left outside every calendar.
std::vector<icalcomponent*> Calendars(icalcomponent* root) {
  std::vector<icalcomponent*> calendars;
  if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT) {
    calendars.push_back(root);
    return calendars;
  }
  for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT);
       c != nullptr; c = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT)) {
    calendars.push_back(c);
  }
  if (!calendars.empty()) calendars.push_back(root);
  return calendars;
}

// Walks the components of a calendar, and of the calendars nested in it (a calendar export
// pasted into another), in the file's order: `calendar` at each nested VCALENDAR before what
// it holds, `other` at each component that is neither a zone nor a calendar. The root of a
// file of several calendars nests none: its VCALENDARs are read each on its own. Without
// recursion, as calendars may nest as deep as the lines allow.
template <typename Calendar, typename Other>
void WalkNested(icalcomponent* top, Calendar calendar, Other other) {
  bool nests = icalcomponent_isa(top) == ICAL_VCALENDAR_COMPONENT;
  std::vector<icalcompiter> open{icalcomponent_begin_component(top, ICAL_ANY_COMPONENT)};
  while (!open.empty()) {
    icalcomponent* c = icalcompiter_deref(&open.back());
    if (c == nullptr) {
      open.pop_back();
      continue;
    }
    icalcompiter_next(&open.back());
    icalcomponent_kind kind = icalcomponent_isa(c);
    if (kind == ICAL_VTIMEZONE_COMPONENT) continue;
    if (kind == ICAL_VCALENDAR_COMPONENT) {
      if (!nests) continue;
      calendar(c);
      open.push_back(icalcomponent_begin_component(c, ICAL_ANY_COMPONENT));
      continue;
    }
    other(c);
  }
}

// The components of one kind of a calendar and of the calendars nested in it.
template <typename Each>
void ForEachOfKind(icalcomponent* calendar, icalcomponent_kind kind, Each each) {
  WalkNested(
      calendar, [](icalcomponent*) {},
      [&](icalcomponent* c) {
        if (icalcomponent_isa(c) == kind) each(c);
      });
}

// Whether an RDATE period cannot name an instance: it mixes a date and a time, or a date and a
// duration of hours, minutes or seconds.
bool IsBrokenPeriod(icalproperty* p) {
  if (icalproperty_isa(p) != ICAL_RDATE_PROPERTY) return false;
  icalvalue* value = icalproperty_get_value(p);
  if (value == nullptr || icalvalue_isa(value) != ICAL_PERIOD_VALUE) return false;
  icalperiodtype period = icalvalue_get_period(value);
  if (!icaltime_is_null_time(period.end)) return period.end.is_date != period.start.is_date;
  const icaldurationtype& length = period.duration;
  return period.start.is_date && (length.hours != 0 || length.minutes != 0 || length.seconds != 0);
}

// A broken RDATE period becomes the parser's own complaint about a value it cannot read, in
// the property's place, so that it is the file's first reason where it comes first.
void MarkBrokenPeriods(icalcomponent* event) {
  std::vector<icalproperty*> properties;
  bool broken = false;
  for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY)) {
    properties.push_back(p);
    broken = broken || IsBrokenPeriod(p);
  }
  if (!broken) return;
  for (icalproperty* p : properties) icalcomponent_remove_property(event, p);
  for (icalproperty* p : properties) {
    if (IsBrokenPeriod(p)) {
      std::string reason =
          "Can't parse as PERIOD value in RDATE property. Removing entire property: ";
      const char* text = icalproperty_get_value_as_string(p);
      reason += text == nullptr ? "" : text;
      icalproperty_free(p);
      p = icalproperty_vanew_xlicerror(
          reason.c_str(), icalparameter_new_xlicerrortype(ICAL_XLICERRORTYPE_VALUEPARSEERROR),
          nullptr);
      if (p == nullptr) continue;
    }
    icalcomponent_add_property(event, p);
  }
}

// Marks what the entries cannot come from as the parser marks a value it cannot read: broken
// RDATE periods of events, and a VCALENDAR inside anything but a calendar (its events are no
// calendar's), which is left out.
void MarkWhatIsLeftOut(icalcomponent* root) {
  std::vector<icalcomponent*> pending{root};
  while (!pending.empty()) {
    icalcomponent* c = pending.back();
    pending.pop_back();
    icalcomponent_kind kind = icalcomponent_isa(c);
    if (kind == ICAL_VEVENT_COMPONENT) MarkBrokenPeriods(c);
    bool holdsCalendars = kind == ICAL_VCALENDAR_COMPONENT || kind == ICAL_XROOT_COMPONENT;
    for (icalcompiter at = icalcomponent_begin_component(c, ICAL_ANY_COMPONENT);
         icalcompiter_deref(&at) != nullptr; icalcompiter_next(&at)) {
      icalcomponent* sub = icalcompiter_deref(&at);
      if (icalcomponent_isa(sub) == ICAL_VCALENDAR_COMPONENT && !holdsCalendars) {
        std::string reason = "A VCALENDAR inside a ";
        const char* name = icalcomponent_kind_to_string(kind);
        reason += name == nullptr ? "component" : name;
        reason += " is left out";
        icalproperty* p = icalproperty_vanew_xlicerror(
            reason.c_str(), icalparameter_new_xlicerrortype(ICAL_XLICERRORTYPE_COMPONENTPARSEERROR),
            nullptr);
        if (p != nullptr) icalcomponent_add_property(c, p);
        continue;
      }
      pending.push_back(sub);
    }
  }
}

// Time zone rules change the clock once or twice a year. A STANDARD or DAYLIGHT rule that
// repeats every second, minute or hour would make libical expand hundreds of thousands of
// changes before a single time is converted, for no real zone; such a rule is dropped and its
// observance counts from its DTSTART alone. So is a rule of week numbers, which no real zone
// has: libical's expansion of the zone crashes on one or never ends.
void MendZoneRules(icalcomponent* calendar) {
  for (icalcomponent* zone = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT);
       zone != nullptr;
       zone = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
    for (icalcomponent* part = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT);
         part != nullptr; part = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
      std::vector<icalproperty*> drop;
      for (icalproperty* p = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY);
           p != nullptr; p = icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY)) {
        icalrecurrencetype rule = icalproperty_get_rrule(p);
        if (rule.freq == ICAL_SECONDLY_RECURRENCE || rule.freq == ICAL_MINUTELY_RECURRENCE ||
            rule.freq == ICAL_HOURLY_RECURRENCE) {
          drop.push_back(p);
        } else if (rule.by_week_no[0] != ICAL_RECURRENCE_ARRAY_MAX) {
          drop.push_back(p);
        }
      }
      for (icalproperty* p : drop) {
        icalcomponent_remove_property(part, p);
        icalproperty_free(p);
      }
    }
  }
}

// A calendar of the tree, with the events of it that are parsed alone, `deferred[from..to)`.
struct CalendarEvents {
  icalcomponent* calendar = nullptr;
  size_t top = 0;  // its place among the tree's components of the top level
  size_t from = 0;
  size_t to = 0;
};

// The calendars of the tree, each with its events held back to be parsed alone.
std::vector<CalendarEvents> WithDeferred(icalcomponent* root,
                                         const std::vector<icalcomponent*>& calendars,
                                         const std::vector<DeferredEvent>& deferred) {
  std::vector<icalcomponent*> tops = TopLevel(root);
  std::vector<icalcomponent*> others = OtherTops(root);
  auto zones = static_cast<size_t>(std::count_if(tops.begin(), tops.end(), IsZone));
  std::vector<CalendarEvents> all;
  for (icalcomponent* calendar : calendars) {
    CalendarEvents events{calendar, 0, 0, 0};
    auto top = std::find(others.begin(), others.end(), calendar);
    if (top != others.end() && icalcomponent_isa(calendar) == ICAL_VCALENDAR_COMPONENT) {
      auto t = static_cast<size_t>(top - others.begin());
      events.top = zones + t;
      auto [first, last] = std::equal_range(
          deferred.begin(), deferred.end(), DeferredEvent{.top = t},
          [](const DeferredEvent& a, const DeferredEvent& b) { return a.top < b.top; });
      events.from = static_cast<size_t>(first - deferred.begin());
      events.to = static_cast<size_t>(last - deferred.begin());
    }
    all.push_back(events);
  }
  return all;
}

// The events of a calendar in the file's order, with those of the calendars nested in it at
// their place: those of the tree go to `parsed`, the numbers of those held back to `alone`.
// Zones, which the parser puts first, take no place.
template <typename Parsed, typename Alone>
void ForEachEvent(const CalendarEvents& events, const std::vector<DeferredEvent>& deferred,
                  Parsed parsed, Alone alone) {
  size_t next = events.from;
  size_t slot = 0;
  for (icalcomponent* c = icalcomponent_get_first_component(events.calendar, ICAL_ANY_COMPONENT);
       c != nullptr; c = icalcomponent_get_next_component(events.calendar, ICAL_ANY_COMPONENT)) {
    if (IsZone(c)) continue;
    for (; next < events.to && deferred[next].slot <= slot; ++next) alone(next);
    icalcomponent_kind kind = icalcomponent_isa(c);
    if (kind == ICAL_VEVENT_COMPONENT) {
      parsed(c);
    } else if (kind == ICAL_VCALENDAR_COMPONENT &&
               icalcomponent_isa(events.calendar) == ICAL_VCALENDAR_COMPONENT) {
      ForEachOfKind(c, ICAL_VEVENT_COMPONENT, parsed);
    }
    ++slot;
  }
  for (; next < events.to; ++next) alone(next);
}

// The copies that are left out as older ones: of the tree, and of the events held back.
struct Older {
  std::set<icalcomponent*> parsed;
  std::vector<bool> deferred;
};

// Which instance of its event a component is, as copies of it are told apart: the event itself
// (without a RECURRENCE-ID), or the instance its RECURRENCE-ID names, by the instant named: a
// date by its day, a floating time by its clock reading, a time of a zone or UTC by its moment
// (one instance written in UTC and in a zone is one). RANGE is no part of it: an override of an
// instance re-sent with THISANDFUTURE or without replaces the earlier one, range and all. None
// when the RECURRENCE-ID cannot be read.
struct InstanceName {
  int form = 0;  // 0 the event itself, 1 a date, 2 a floating time, 3 a moment
  std::int64_t at = 0;
  auto operator<=>(const InstanceName&) const = default;
};

std::optional<InstanceName> InstanceOf(icalcomponent* c) {
  icalproperty* rid = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
  if (rid == nullptr) return InstanceName{};
  icaltimetype t = icalproperty_get_datetime_with_component(rid, c);
  if (icaltime_is_null_time(t)) return std::nullopt;
  std::int64_t day = CivilDays(t.year, t.month, t.day);
  if (t.is_date) return InstanceName{1, day};
  if (IsFloating(t)) {
    return InstanceName{2, day * 86400 + t.hour * 3600 + t.minute * 60 + t.second};
  }
  return InstanceName{3, MomentOf(t)};
}

// Calendar programs re-send an invitation as a new copy of the whole event under the same UID,
// and a changed instance as a new copy of its override; of the events (and of the to-dos) that
// share a UID and the instance they name, in all the calendars of the file, only the newest
// counts: the highest SEQUENCE, then the latest DTSTAMP, then the last in the file. The others
// are returned, to be left out.
Older OlderCopies(const std::vector<CalendarEvents>& calendars,
                  const std::vector<DeferredEvent>& deferred, const ContentLines& lines) {
  // What decides between copies; one of the tree, or the number of one held back.
  struct Copy {
    int sequence = 0;
    icaltimetype stamp{};
    icalcomponent* parsed = nullptr;
    size_t held = 0;
  };
  auto stampOf = [](std::string_view text) {
    return text.empty() ? icaltime_null_time() : icaltime_from_string(std::string(text).c_str());
  };
  Older older;
  older.deferred.assign(deferred.size(), false);
  using Key = std::tuple<icalcomponent_kind, std::string_view, InstanceName>;
  std::map<Key, Copy> newest;
  auto newer = [](const Copy& a, const Copy& b) {
    if (a.sequence != b.sequence) return a.sequence > b.sequence;
    return icaltime_compare(a.stamp, b.stamp) >= 0;
  };
  auto leaveOut = [&](const Copy& c) {
    if (c.parsed != nullptr) {
      older.parsed.insert(c.parsed);
    } else {
      older.deferred[c.held] = true;
    }
  };
  auto consider = [&](const Key& key, const Copy& c) {
    auto [at, first] = newest.try_emplace(key, c);
    if (first) return;
    if (newer(c, at->second)) {
      leaveOut(at->second);
      at->second = c;
    } else {
      leaveOut(c);
    }
  };
  auto parsed = [&](icalcomponent* c) {
    const char* uid = icalcomponent_get_uid(c);
    std::optional<InstanceName> instance = InstanceOf(c);
    if (uid == nullptr || *uid == '\0' || !instance) return;
    consider(Key{icalcomponent_isa(c), uid, *instance},
             Copy{icalcomponent_get_sequence(c), icalcomponent_get_dtstamp(c), c, 0});
  };
  for (const CalendarEvents& events : calendars) {
    ForEachEvent(events, deferred, parsed, [&](size_t i) {
      const SkippedCopy& copy = deferred[i].copy;
      if (copy.uid.empty()) return;
      // No override is parsed alone.
      consider(Key{ICAL_VEVENT_COMPONENT, copy.uid, InstanceName{}},
               Copy{copy.sequence, stampOf(copy.stamp), nullptr, i});
    });
    ForEachOfKind(events.calendar, ICAL_VTODO_COMPONENT, parsed);
  }
  // A copy left out before parsing (it lies outside the range) that is newer than every
  // read one makes them all older; on a full tie the read copy stays.
  std::vector<uint32_t> read;
  for (const auto& [key, copy] : newest) {
    const auto& [kind, uid, instance] = key;
    if (kind == ICAL_VEVENT_COMPONENT && instance == InstanceName{}) read.push_back(UidHash(uid));
  }
  std::sort(read.begin(), read.end());
  for (const SkippedEvent& event : lines.Skipped()) {
    if (!std::binary_search(read.begin(), read.end(), event.uidHash)) continue;
    SkippedCopy copy = lines.CopyOf(event);
    auto at = newest.find(Key{ICAL_VEVENT_COMPONENT, copy.uid, InstanceName{}});
    if (at == newest.end()) continue;
    // Newer unless the read copy is as new (a full tie keeps the read one).
    Copy outside{copy.sequence, stampOf(copy.stamp), nullptr, 0};
    if (!newer(at->second, outside)) leaveOut(at->second);
  }
  return older;
}

// Warning names, each once, in the order of the places where each was first found.
class PlacedNames {
 public:
  void Note(const std::vector<std::string>& names, Place place) {
    for (size_t i = 0; i < names.size(); ++i) {
      Entry entry{place, i};
      auto [at, first] = first_.try_emplace(names[i], entry);
      if (!first &&
          std::tie(entry.place, entry.seen) < std::tie(at->second.place, at->second.seen)) {
        at->second = entry;
      }
    }
  }

  std::vector<std::string> InOrder() const {
    std::vector<std::pair<Entry, std::string>> all;
    for (const auto& [name, entry] : first_) all.emplace_back(entry, name);
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
      return std::tie(a.first.place, a.first.seen) < std::tie(b.first.place, b.first.seen);
    });
    std::vector<std::string> names;
    for (auto& [entry, name] : all) names.push_back(std::move(name));
    return names;
  }

 private:
  struct Entry {
    Place place;
    size_t seen;  // its order among the names found there
  };
  std::map<std::string, Entry> first_;
};

// Readies a calendar nested in another (and those nested in it) as that one's own are: its
// zone rules mended, and the zone names of its components resolved against its own zones
// first, then against those of the calendars around it, as the library looks them up. The
// names not resolved go to `unknown` in the file's order.
void ResolveNested(icalcomponent* nested, const ZoneNames& around,
                   std::vector<std::string>& unknown, ICalendarReadStats& stats) {
  std::map<icalcomponent*, std::unique_ptr<ZoneNames>> names;
  auto enclosing = [&](icalcomponent* c) -> const ZoneNames& {
    auto at = names.find(icalcomponent_get_parent(c));
    return at == names.end() ? around : *at->second;
  };
  auto open = [&](icalcomponent* calendar) {
    MendZoneRules(calendar);
    names[calendar] = std::make_unique<ZoneNames>(calendar, enclosing(calendar));
  };
  open(nested);
  WalkNested(nested, open, [&](icalcomponent* c) {
    if (icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT) ++stats.parsedEvents;
    names[icalcomponent_get_parent(c)]->Resolve(c, unknown);
  });
}

// The days outside which a plain event cannot give an entry: two days beyond the range
// either way, for zones that move a time to another day.
SkipWindow SkipWindowOf(const ICalendarSettings& s) {
  auto number = [](DayNumber day) {
    CivilDate c = DateOf(day);
    return c.year * 10000 + c.month * 100 + c.day;
  };
  DayNumber before = AddDays(s.beginDate, -2);
  DayNumber after = AddDays(s.endDate, 2);
  if (!s.beginDate.Valid() || !s.endDate.Valid()) return SkipWindow{};
  return SkipWindow{before.Valid() ? number(before) : 0, after.Valid() ? number(after) : 20790105};
}

}  // namespace

ICalendarResult ReadICalendar(std::string_view content, const ICalendarSettings& settings,
                              AppointmentTable& table) {
  ICalendarReadStats stats;
  return ReadICalendarCounted(content, settings, table, true, stats);
}

ICalendarResult ReadICalendarCounted(std::string_view content, const ICalendarSettings& settings,
                                     AppointmentTable& table, bool oneAtATime,
                                     ICalendarReadStats& stats) {
  ICalendarResult result;
  if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());
  // Zones that no event names would only cost time (libical frees them in the square of their
  // count): the file is read without them.
  std::optional<std::string> needed = WithoutUnusedZones(content);
  if (needed) content = *needed;
  icalerror_set_errors_are_fatal(0);
  tzset();

  ParserMessages messages;
  ParserPtr parser(icalparser_new(), icalparser_free);
  if (parser == nullptr) {
    result.problem = "out of memory";
    return result;
  }
  ContentLines lines(content, SkipWindowOf(settings), oneAtATime);
  icalparser_set_gen_data(parser.get(), &lines);
  ComponentPtr complete(icalparser_parse(parser.get(), ContentLines::Next), icalcomponent_free);
  // A file cut short leaves its components open: take what was read. That tree stays the
  // parser's and goes with it.
  icalcomponent* root = complete != nullptr ? complete.get() : icalparser_clean(parser.get());
  if (root == nullptr) {
    result.problem = "no complete VCALENDAR";
    return result;
  }
  const std::vector<DeferredEvent>& deferred = lines.Deferred();
  if (!deferred.empty() && !SameComponents(root, complete != nullptr, lines)) {
    // The parser saw other components than the lines have (a broken file): the events held
    // back cannot be placed, so the file is read again as one tree.
    return ReadICalendarCounted(content, settings, table, false, stats);
  }
  MarkWhatIsLeftOut(root);
  // The first reason found in the tree, or in an event parsed alone before it in the file.
  std::optional<PlacedReason> parseError = FirstParseErrorPlaced(root);
  std::vector<icalcomponent*> calendarList = Calendars(root);
  std::vector<CalendarEvents> calendars = WithDeferred(root, calendarList, deferred);

  bool printNotes = settings.printNotes;
  bool ruleCut = false;
  std::vector<std::string> unknownScales;
  std::vector<Task> tasks;
  PlacedNames unknownZones;
  std::vector<std::unique_ptr<ZoneNames>> zoneNames;
  std::vector<std::string> found;
  for (size_t i = 0; i < calendars.size(); ++i) {
    icalcomponent* calendar = calendars[i].calendar;
    MendZoneRules(calendar);
    zoneNames.push_back(std::make_unique<ZoneNames>(calendar));
    size_t slot = 0;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT);
         c != nullptr; c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
      icalcomponent_kind kind = icalcomponent_isa(c);
      if (kind == ICAL_VTIMEZONE_COMPONENT) continue;
      ++slot;
      found.clear();
      if (kind == ICAL_VCALENDAR_COMPONENT) {
        if (icalcomponent_isa(calendar) == ICAL_VCALENDAR_COMPONENT) {
          ResolveNested(c, *zoneNames.back(), found, stats);
        }
      } else {
        if (kind == ICAL_VEVENT_COMPONENT) ++stats.parsedEvents;
        zoneNames.back()->Resolve(c, found);
      }
      unknownZones.Note(found, ParsedPlace(i, slot - 1));
    }
  }
  Older older = OlderCopies(calendars, deferred, lines);
  // The overrides that count, of every calendar and the calendars nested in them (none is
  // parsed alone).
  EventReader::Overrides overrides;
  for (const CalendarEvents& events : calendars) {
    ForEachOfKind(events.calendar, ICAL_VEVENT_COMPONENT, [&](icalcomponent* e) {
      if (!older.parsed.contains(e)) EventReader::NoteOverride(e, overrides);
    });
  }
  for (size_t i = 0; i < calendars.size(); ++i) {
    const CalendarEvents& events = calendars[i];
    EventReader reader(settings, table, printNotes, ruleCut, unknownScales, result, overrides);
    // An event held back is parsed alone at its turn, put with its calendar (for its zones),
    // read, and freed.
    auto alone = [&](size_t d) {
      const DeferredEvent& held = deferred[d];
      ++stats.deferredEvents;
      ContentLines eventLines(held.text);
      ParserPtr eventParser(icalparser_new(), icalparser_free);
      if (eventParser == nullptr) return;
      icalparser_set_gen_data(eventParser.get(), &eventLines);
      ComponentPtr event(icalparser_parse(eventParser.get(), ContentLines::Next),
                         icalcomponent_free);
      if (event == nullptr) return;
      MarkBrokenPeriods(event.get());
      Place place = DeferredPlace(events.top, held, d);
      if (!parseError || place < parseError->place) {
        if (auto reason = FirstParseError(event.get())) {
          parseError = PlacedReason{place, *reason};
        }
      }
      icalcomponent_set_parent(event.get(), events.calendar);
      found.clear();
      zoneNames[i]->Resolve(event.get(), found);
      unknownZones.Note(found, DeferredPlace(i, held, d));
      if (!older.deferred[d] && icalcomponent_isa(event.get()) == ICAL_VEVENT_COMPONENT) {
        reader.Read(event.get());
      }
      icalcomponent_set_parent(event.get(), nullptr);
    };
    ForEachEvent(
        events, deferred,
        [&](icalcomponent* e) {
          if (!older.parsed.contains(e)) reader.Read(e);
        },
        alone);
    ForEachOfKind(events.calendar, ICAL_VTODO_COMPONENT, [&](icalcomponent* t) {
      if (older.parsed.contains(t)) return;
      if (auto task = TaskOf(t, settings.beginDate)) tasks.push_back(std::move(*task));
    });
  }
  for (const std::string& name : unknownZones.InOrder()) {
    std::string line(msg::kUnknownTimeZone);
    line += Cut(OneLine(name.c_str()), kZoneNameShown);
    line += msg::kTimesShownAsWritten;
    result.warnings.push_back(std::move(line));
  }
  for (const std::string& scale : unknownScales) {
    std::string line(msg::kUnknownCalendarScale);
    line += Cut(OneLine(scale.c_str()), kZoneNameShown);
    line += msg::kRepeatsLeftOut;
    result.warnings.push_back(std::move(line));
  }
  if (lines.TooDeep()) result.problem = std::string(kTooDeepReason);
  if (!result.problem && parseError) result.problem = parseError->reason;
  if (calendars.empty() && !result.problem) result.problem = "no VCALENDAR";
  if (ruleCut && !result.problem) result.problem = std::string(kRuleCutReason);
  // Tasks go in after every event, in the task file's order: due date, then sort character.
  std::stable_sort(tasks.begin(), tasks.end(), [](const Task& a, const Task& b) {
    if (a.dueDate != b.dueDate) return a.dueDate < b.dueDate;
    return a.sortChar < b.sortChar;
  });
  AddTaskEntries(tasks, settings.endDate, settings.tasksFirst, table);
  std::optional<std::string> complaint = messages.First();
  if (!result.problem) result.problem = complaint;
  return result;
}

}  // namespace solmek
