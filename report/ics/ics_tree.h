// The tree the parser built: its calendars, the walk through calendars nested in one another,
// the parser's reasons, and the marks and mends made before any entry is read from it.
// Relies on libical for: the parser's X-LIC-ERROR properties as its reasons, an XROOT
// component when a file holds several top-level components, and the component iterators
// staying valid while properties (not components) are added or removed.
#pragma once

#include <libical/ical.h>

#include <optional>
#include <string>
#include <vector>

#include "report/ics/ics_reader.h"
#include "report/ics/ics_zones.h"

namespace solmek::ics_internal {

// The first reason the parser left among a component's own properties, skipping properties
// that were only empty (real exports are full of "LOCATION:" lines, which say nothing wrong).
std::optional<std::string> OwnParseError(icalcomponent* c);

// The first reason the parser left in a tree, walked in its order (a component's own
// properties, then its components) without recursion.
std::optional<std::string> FirstParseError(icalcomponent* root);

// The calendars of the tree: the root itself, or the VCALENDARs of a file that holds several,
// and then the root too, for events that a stray END line left outside every calendar.
std::vector<icalcomponent*> Calendars(icalcomponent* root);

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
bool IsBrokenPeriod(icalproperty* p);

// A broken RDATE period becomes the parser's own complaint about a value it cannot read, in
// the property's place, so that it is the file's first reason where it comes first.
void MarkBrokenPeriods(icalcomponent* event);

// Marks what the entries cannot come from as the parser marks a value it cannot read: broken
// RDATE periods of events, and a VCALENDAR inside anything but a calendar (its events are no
// calendar's), which is left out.
void MarkWhatIsLeftOut(icalcomponent* root);

// Time zone rules change the clock once or twice a year. A STANDARD or DAYLIGHT rule that
// repeats every second, minute or hour would make libical expand hundreds of thousands of
// changes before a single time is converted, for no real zone; such a rule is dropped and its
// observance counts from its DTSTART alone. So is a rule of week numbers, which no real zone
// has: libical's expansion of the zone crashes on one or never ends.
void MendZoneRules(icalcomponent* calendar);

// Readies a calendar nested in another (and those nested in it) as that one's own are: its
// zone rules mended, and the zone names of its components resolved against its own zones
// first, then against those of the calendars around it, as the library looks them up. The
// names not resolved go to `unknown` in the file's order.
void ResolveNested(icalcomponent* nested, const ZoneNames& around,
                   std::vector<std::string>& unknown, ICalendarReadStats& stats);

}  // namespace solmek::ics_internal
