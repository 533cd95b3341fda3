// The occurrences of one repeat rule (RRULE) that a report's range needs, found without
// walking the rule from its start when the range lies far later.
#pragma once

#include <libical/ical.h>

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace solmek {

/// What a walk of a rule is for: where it may begin, which occurrences count and when it ends.
struct RuleWalk {
  /// No occurrence before this time (in the clock of the event's start) is wanted.
  icaltimetype from{};
  /// Whether an occurrence gives an entry of the range.
  std::function<bool(const icaltimetype&)> reaches;
  /// Whether an occurrence lies past the range, so the walk is over.
  std::function<bool(const icaltimetype&)> pastRange;
  /// How many occurrences that reach the range are wanted at most: what the table can take.
  size_t keep = 0;
};

/// The occurrences a walk found, in order.
struct RuleOccurrences {
  std::vector<icaltimetype> starts;
  /// A rule with COUNT whose walk from its start to the range took more than
  /// `kCountedWalkLimit` steps was given up there.
  bool cut = false;
  /// The calendar scale (RSCALE) of a rule that this build cannot compute, as written; such a
  /// rule gives no occurrences.
  std::string unknownScale;
};

/// How many steps a rule that counts its occurrences from its start (COUNT, with BY parts) may
/// take before its walk is given up: 200 years of daily occurrences.
inline constexpr size_t kCountedWalkLimit = 200 * 366;

/// The reason given when a counted rule's walk was given up.
inline constexpr std::string_view kRuleCutReason =
    "A repeat rule with COUNT was given up after 73,200 steps before the range";

/// The earliest time, in the clock of an event's `start`, of an occurrence that can give an
/// entry on or after `firstDay` (midnight of the machine's clock, as `std::mktime` takes it)
/// when each occurrence covers `daysCovered` days: zoned and UTC starts through the machine's
/// zone, floating times and dates as they stand.
icaltimetype WalkStart(const icaltimetype& start, const std::tm& firstDay, int daysCovered);

/// `rule` with the weekday of `start` as its BYDAY when it is a yearly rule of week numbers
/// without one: such a rule falls on the start's weekday (the parts a rule leaves out come
/// from DTSTART), and libical 3.0 crashes on it or refuses it as it stands. Every rule handed
/// to libical goes through this first (`WalkRule` does it).
icalrecurrencetype WithWeekdayOfWeeks(icalrecurrencetype rule, const icaltimetype& start);

/// The occurrences of `rule` from `start` that `walk` wants. The walk begins at `walk.from`
/// where libical's iterator can start there (a rule without COUNT); a counted rule of one
/// occurrence per period jumps there by whole periods; other counted rules are walked from
/// their start. It stops past the range, on a rule that no longer moves forward, and once
/// `walk.keep` occurrences reach the range. A rule of another calendar scale than the
/// Gregorian one (RSCALE) has its years, months and month days counted in that calendar, as
/// libical's ICU calendars have them (with a yearly INTERVAL and the SKIP of a Chinese or
/// Korean leap month set right): it begins at `walk.from` when it has neither COUNT nor
/// a monthly INTERVAL, else it is walked from its start.
RuleOccurrences WalkRule(const icalrecurrencetype& rule, const icaltimetype& start,
                         const RuleWalk& walk);

}  // namespace solmek
