// Older copies and duplicates: of the events and to-dos that share a UID and the instance
// they name, only the newest counts.
// Relies on libical for: RECURRENCE-ID read with its TZID resolved
// (icalproperty_get_datetime_with_component), SEQUENCE and DTSTAMP getters, and
// icaltime_compare ordering stamps.
#pragma once

#include <libical/ical.h>

#include <compare>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "report/ics/content_lines.h"
#include "report/ics/ics_deferred.h"

namespace solmek::ics_internal {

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

std::optional<InstanceName> InstanceOf(icalcomponent* c);

// Calendar programs re-send an invitation as a new copy of the whole event under the same UID,
// and a changed instance as a new copy of its override; of the events (and of the to-dos) that
// share a UID and the instance they name, in all the calendars of the file, only the newest
// counts: the highest SEQUENCE, then the latest DTSTAMP, then the last in the file. The others
// are returned, to be left out.
Older OlderCopies(const std::vector<CalendarEvents>& calendars,
                  const std::vector<DeferredEvent>& deferred, const ContentLines& lines);

}  // namespace solmek::ics_internal
