// The iCalendar reader: libical parses, resolves zones and expands rules; here the results
// become appointment entries and tasks. This file runs the reading of one file from start to
// end; the rooms beside it do the parts (ics_tree, ics_deferred, ics_copies, ics_event_reader,
// ics_values, ics_zones, rule_walk, content_lines).
// Relies on libical for: icalparser_parse pulling the lines through a callback
// (ContentLines::Next), icalparser_clean leaving what a file cut short holds, and libical's
// own complaints going to standard error (caught here as the parser's reason).
#include "report/ics/ics_reader.h"

#include <libical/ical.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "common/messages.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "report/ics/content_lines.h"
#include "report/ics/ics_copies.h"
#include "report/ics/ics_deferred.h"
#include "report/ics/ics_event_reader.h"
#include "report/ics/ics_tree.h"
#include "report/ics/ics_values.h"
#include "report/ics/ics_zones.h"
#include "report/tasks/task_entries.h"

namespace solmek {
namespace {

using ics_internal::CalendarEvents;
using ics_internal::Calendars;
using ics_internal::DeferredPlace;
using ics_internal::EventReader;
using ics_internal::FirstParseError;
using ics_internal::FirstParseErrorPlaced;
using ics_internal::ForEachEvent;
using ics_internal::ForEachOfKind;
using ics_internal::MarkBrokenPeriods;
using ics_internal::MarkWhatIsLeftOut;
using ics_internal::MendZoneRules;
using ics_internal::Older;
using ics_internal::OlderCopies;
using ics_internal::OneLine;
using ics_internal::ParsedPlace;
using ics_internal::Place;
using ics_internal::PlacedNames;
using ics_internal::PlacedReason;
using ics_internal::ResolveNested;
using ics_internal::SameComponents;
using ics_internal::TaskOf;
using ics_internal::WithDeferred;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// At most this much of a zone or calendar scale name that could not be resolved is shown in its
// warning.
constexpr size_t kZoneNameShown = 64;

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
