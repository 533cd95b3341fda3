// Time zones of an iCalendar file: the names its TZID parameters give resolved to zones the
// library knows, and times on a zone's clock turned into moments as RFC 5545 reads them.
#pragma once

#include <libical/ical.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace solmek {

/// The Olson zone of a Windows zone name ("W. Europe Standard Time": "Europe/Berlin"), from
/// the Unicode CLDR windowsZones table; none for another name.
std::optional<std::string_view> OlsonZoneOfWindowsName(std::string_view windowsName);

/// Resolves the TZID parameters of the properties of `calendar` (a VCALENDAR, or the root that
/// holds stray components) before its times are read, so that each names a zone the library
/// finds:
///
///   - a VTIMEZONE of the calendar of that name, or a zone of the system's zone data: kept;
///     a time before the first observance of a VTIMEZONE whose name is a system zone is
///     given the system's rules of that zone;
///   - a VTIMEZONE whose name differs only by blanks before or after it, else only by
///     trailing punctuation too: that one;
///   - a vendor prefix (/mozilla.org/20070129_1/America/New_York) left off, or a Windows name
///     mapped to its Olson zone: that system zone;
///   - none of these: the parameter is removed, so the times stand as written (floating).
///
/// A VTIMEZONE without any STANDARD or DAYLIGHT gives no zone: its name is resolved as if the
/// calendar had no VTIMEZONE of it.
///
/// The names that could not be resolved are added to `unknown`, each once.
void ResolveZoneNames(icalcomponent* calendar, std::vector<std::string>& unknown);

/// `ResolveZoneNames` a component at a time: the zones of `calendar` are looked up once, then
/// each component of it, or one parsed alone that goes with it, is resolved when it is read.
class ZoneNames {
 public:
  explicit ZoneNames(icalcomponent* calendar);
  /// For a calendar nested in another: its own zones first, then those `around` knows.
  ZoneNames(icalcomponent* calendar, const ZoneNames& around);
  ZoneNames(const ZoneNames&) = delete;
  ZoneNames& operator=(const ZoneNames&) = delete;
  ~ZoneNames();

  /// Resolves the TZID parameters of `component` and of all it holds; the names that could not
  /// be resolved are added to `unknown`, each once.
  void Resolve(icalcomponent* component, std::vector<std::string>& unknown);

 private:
  class Resolver;
  std::unique_ptr<Resolver> resolver_;
};

/// The text of an iCalendar file without the VTIMEZONEs that it does not need: those whose
/// name (without trailing punctuation or blanks) no TZID parameter outside the zones gives,
/// and every later copy of a name in the same calendar. libical frees a tree's zones in time
/// that grows with the square of their count (100,000 unused zones took 51 s). None when
/// fewer than `kZonesDroppedAtLeast` zones would go: the file is read as it stands.
std::optional<std::string> WithoutUnusedZones(std::string_view content);

inline constexpr size_t kZonesDroppedAtLeast = 100;

/// Days from 1 January 1970 to a date (proleptic Gregorian calendar).
std::int64_t CivilDays(int year, int month, int day);

/// The moment of a zoned (or UTC) time, in seconds since 1970. A clock reading that a change
/// to summer time skips takes the offset before the change (02:30 in the Berlin spring gap is
/// 03:30 CEST); one that the change back repeats is its first occurrence (the CEST one).
/// A floating time or a date counts as UTC.
std::int64_t MomentOf(const icaltimetype& t);

/// The end of something that starts at `start` and lasts `length`: its days and weeks on the
/// clock (nominal: P1D ends at the same clock time the next day), its hours, minutes and
/// seconds as elapsed time (exact: PT24H across a change to summer time ends an hour later on
/// the clock). A zoned end is given in UTC; a floating one or a date on its own clock.
icaltimetype EndAfter(const icaltimetype& start, const icaldurationtype& length);

/// A walk of a recurrence rule on the clock of `start`'s zone: every instance keeps the
/// rule's clock time, also after one that fell into a change of the clock (the library's own
/// walk carries such a shift on to the later instances). UNTIL is read on that clock too.
/// The caller frees it with icalrecur_iterator_free; null when the rule cannot be walked.
icalrecur_iterator* NewClockIterator(icalrecurrencetype rule, icaltimetype start);

}  // namespace solmek
