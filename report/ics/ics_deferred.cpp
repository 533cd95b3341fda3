// The events held back by ContentLines and parsed alone, and the places of components in the
// file: which calendar of the tree each event held back belongs to, where it falls among the
// parsed components, and the order of what is reported first.
// Relies on libical for: the parser putting a component's zones before its other components
// and otherwise keeping the order of the lines, so that counting components of the tree
// against ContentLines::Tops tells whether the held-back events can be placed.
#include "report/ics/ics_deferred.h"

#include <algorithm>

namespace solmek::ics_internal {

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

}  // namespace solmek::ics_internal
