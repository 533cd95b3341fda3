// The events held back by ContentLines and parsed alone, and the places of components in the
// file: which calendar of the tree each event held back belongs to, where it falls among the
// parsed components, and the order of what is reported first.
// Relies on libical for: the parser putting a component's zones before its other components
// and otherwise keeping the order of the lines, so that counting components of the tree
// against ContentLines::Tops tells whether the held-back events can be placed.
#pragma once

#include <libical/ical.h>

#include <algorithm>
#include <compare>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "report/ics/content_lines.h"
#include "report/ics/ics_tree.h"

namespace solmek::ics_internal {

// The place of a component in the file, for what is reported first, as the tree orders its
// components; places compare field by field.
struct Place {
  // The component of the top level (or the calendar) it lies in.
  size_t top = 0;
  // 0 for that one's own properties, 1 for its zones (the parser puts them first), 2 s + 2 for
  // an event parsed alone that came before its s-th other parsed component and 2 s + 3 for
  // that component.
  size_t slot = 0;
  // The number of the zone or of the event parsed alone.
  size_t number = 0;
  auto operator<=>(const Place&) const = default;
};

Place ParsedPlace(size_t top, size_t slot);

Place DeferredPlace(size_t top, const DeferredEvent& event, size_t number);

// The components of the file's top level: the root's, when the parser gathered several.
std::vector<icalcomponent*> TopLevel(icalcomponent* root);

bool IsZone(icalcomponent* c);

// The components of the top level other than zones, in the file's order (the parser puts a
// parent's zones before its other components).
std::vector<icalcomponent*> OtherTops(icalcomponent* root);

// Whether the parser built the components of the top level, and those inside them, as the
// lines have them, so that each event held back has its place among them; and whether each
// calendar with such events is a VCALENDAR. A file cut short (`complete` false) leaves only
// its first component, and one complete file may end in an open one that goes with the parser.
bool SameComponents(icalcomponent* root, bool complete, const ContentLines& lines);

// A reason and where it was found.
struct PlacedReason {
  Place place;
  std::string reason;
};

// FirstParseError of the parsed tree, with its place.
std::optional<PlacedReason> FirstParseErrorPlaced(icalcomponent* root);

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
                                         const std::vector<DeferredEvent>& deferred);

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

}  // namespace solmek::ics_internal
