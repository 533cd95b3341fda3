// The tree the parser built: its calendars, the walk through calendars nested in one another,
// the parser's reasons, and the marks and mends made before any entry is read from it.
// Relies on libical for: the parser's X-LIC-ERROR properties as its reasons, an XROOT
// component when a file holds several top-level components, and the component iterators
// staying valid while properties (not components) are added or removed.
#include "report/ics/ics_tree.h"

#include <map>
#include <memory>

#include "report/ics/ics_values.h"

namespace solmek::ics_internal {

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

}  // namespace solmek::ics_internal
