// Older copies and duplicates: of the events and to-dos that share a UID and the instance
// they name, only the newest counts.
// Relies on libical for: RECURRENCE-ID read with its TZID resolved
// (icalproperty_get_datetime_with_component), SEQUENCE and DTSTAMP getters, and
// icaltime_compare ordering stamps.
#include "report/ics/ics_copies.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "report/ics/ics_values.h"
#include "report/ics/ics_zones.h"
#include "report/ics/rule_walk.h"

namespace solmek::ics_internal {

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

}  // namespace solmek::ics_internal
