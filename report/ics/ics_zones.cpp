// Zone names resolved before the times of a file are read, and clock readings turned into
// moments by RFC 5545's rules for the hours that a change to or from summer time skips or
// repeats.
#include "report/ics/ics_zones.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <ctime>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>

#include "platform/text.h"

namespace solmek {
namespace {

struct WindowsZone {
  std::string_view windows;
  std::string_view olson;
};

// Sorted by the Windows name, byte by byte.
constexpr WindowsZone kWindowsZones[] = {
#include "report/ics/windows_zones.inc"
};

// Days from 1 January 1970 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(int year, int month, int day) {
  std::int64_t y = month <= 2 ? year - 1 : year;
  std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  std::int64_t yearOfEra = y - era * 400;
  std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// A clock reading as seconds since 1970 on a clock without offset.
std::int64_t ClockSeconds(const icaltimetype& t) {
  std::int64_t seconds = DaysFromCivil(t.year, t.month, t.day) * 86400;
  if (!t.is_date) seconds += t.hour * 3600 + t.minute * 60 + t.second;
  return seconds;
}

icaltimezone* Utc() { return icaltimezone_get_utc_timezone(); }

// The offset from UTC, in seconds, of a zone at a moment.
int OffsetAt(icaltimezone* zone, std::int64_t moment) {
  icaltimetype utc = icaltime_from_timet_with_zone(static_cast<std::time_t>(moment), 0, Utc());
  int daylight = 0;
  return icaltimezone_get_utc_offset_of_utc_time(zone, &utc, &daylight);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The name without blanks before and after it (Outlook names a zone " 1").
std::string_view BlanksTrimmed(std::string_view name) {
  while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
  while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
  return name;
}

// The name without blanks before it and trailing punctuation and blanks ("Europe/Berlin." is
// "Europe/Berlin").
std::string_view Trimmed(std::string_view name) {
  while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
  while (!name.empty() &&
         (std::ispunct(static_cast<unsigned char>(name.back())) != 0 || IsBlank(name.back()))) {
    name.remove_suffix(1);
  }
  return name;
}

// Whether a VTIMEZONE gives a zone at all: one without any STANDARD or DAYLIGHT part is none,
// and its name is resolved as if the file had no VTIMEZONE of it.
bool HasObservance(icalcomponent* zone) {
  return icalcomponent_get_first_component(zone, ICAL_XSTANDARD_COMPONENT) != nullptr ||
         icalcomponent_get_first_component(zone, ICAL_XDAYLIGHT_COMPONENT) != nullptr;
}

// Whether a name can be a zone of the system's zone data: the library opens a file of that
// name below the zone folder, so only plain zone names go to it, never a path of the file's
// choosing.
bool PlainZoneName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name.front() == '/' || name.back() == '/') return false;
  char previous = '\0';
  for (char c : name) {
    bool ok = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' ||
              c == '+' || c == '/';
    if (!ok || (c == '/' && previous == '/')) return false;
    previous = c;
  }
  return true;
}

// The earliest clock reading of a value: a date-time, a period's start or an RDATE's time;
// none for a date or another value.
std::optional<icaltimetype> TimeOf(icalproperty* p) {
  icalvalue* value = icalproperty_get_value(p);
  if (value == nullptr) return std::nullopt;
  icaltimetype t = icaltime_null_time();
  switch (icalvalue_isa(value)) {
    case ICAL_DATETIME_VALUE:
      t = icalvalue_get_datetime(value);
      break;
    case ICAL_PERIOD_VALUE:
      t = icalvalue_get_period(value).start;
      break;
    case ICAL_DATETIMEPERIOD_VALUE: {
      icaldatetimeperiodtype both = icalvalue_get_datetimeperiod(value);
      t = icaltime_is_null_time(both.time) ? both.period.start : both.time;
      break;
    }
    default:
      return std::nullopt;
  }
  if (icaltime_is_null_time(t) || t.is_date) return std::nullopt;
  return t;
}

// What a VTIMEZONE of the file gives: its name, its first observance, and the system zone of
// that name when its name (a vendor prefix left off) is one.
struct FileZone {
  std::string tzid;
  std::int64_t firstChange = 0;  // clock seconds of the earliest observance's DTSTART
  icaltimezone* system = nullptr;
};

}  // namespace

class ZoneNames::Resolver {
 public:
  explicit Resolver(icalcomponent* calendar) {
    for (icalcomponent* z = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT);
         z != nullptr; z = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
      icalproperty* id = icalcomponent_get_first_property(z, ICAL_TZID_PROPERTY);
      const char* tzid = id == nullptr ? nullptr : icalproperty_get_tzid(id);
      if (tzid == nullptr || *tzid == '\0') continue;
      if (!HasObservance(z)) {
        noZones_.emplace(tzid);
        continue;
      }
      // Without any observance the file gives no rules at all.
      FileZone zone{tzid, INT64_MAX, SystemZone(tzid)};
      for (icalcomponent* part = icalcomponent_get_first_component(z, ICAL_ANY_COMPONENT);
           part != nullptr; part = icalcomponent_get_next_component(z, ICAL_ANY_COMPONENT)) {
        icalproperty* start = icalcomponent_get_first_property(part, ICAL_DTSTART_PROPERTY);
        if (start == nullptr) continue;
        icaltimetype t = icalproperty_get_dtstart(start);
        if (icaltime_is_null_time(t)) continue;
        std::int64_t at = ClockSeconds(t);
        zone.firstChange = std::min(zone.firstChange, at);
      }
      fileZones_.emplace(zone.tzid, std::move(zone));
    }
  }

  // For a calendar nested in another: the resolver of that one, whose zones (and those
  // around it) come after this calendar's own.
  void SetAround(const Resolver& around) { around_ = &around; }

  // Every property of `c` and of the components below it (other than zones and calendars);
  // the names not resolved go to `unknown`.
  void Walk(icalcomponent* c, std::vector<std::string>& unknown) {
    unknown_ = &unknown;
    WalkFrom(c);
  }

 private:
  void WalkFrom(icalcomponent* c) {
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
      Resolve(p);
    }
    for (icalcomponent* sub = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT);
         sub != nullptr; sub = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
      icalcomponent_kind kind = icalcomponent_isa(sub);
      if (kind != ICAL_VTIMEZONE_COMPONENT && kind != ICAL_VCALENDAR_COMPONENT) WalkFrom(sub);
    }
  }

  void Resolve(icalproperty* p) {
    icalparameter* param = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    if (param == nullptr) return;
    const char* text = icalparameter_get_tzid(param);
    std::optional<icaltimetype> time = TimeOf(p);
    if (text == nullptr || !time || icaltime_is_utc(*time)) return;
    std::string name(text);

    const FileZone* file = FileZoneAround(name);
    if (file != nullptr) {
      // The file's rules, unless the time lies before them and the system knows the zone.
      if (file->system != nullptr && ClockSeconds(*time) < file->firstChange) {
        icalparameter_set_tzid(param, icaltimezone_get_tzid(file->system));
      } else if (file->tzid != name) {
        icalparameter_set_tzid(param, file->tzid.c_str());
      }
      return;
    }
    icaltimezone* system = SystemZone(name);
    if (system == nullptr) {
      auto windows = OlsonZoneOfWindowsName(name);
      if (!windows) windows = OlsonZoneOfWindowsName(Trimmed(name));
      if (windows) system = SystemZone(std::string(*windows));
    }
    if (system != nullptr) {
      // The library would take a VTIMEZONE of the name as it stands, also one that is none.
      const char* location = icaltimezone_get_location(system);
      if (location == nullptr || name != location || noZones_.contains(name)) {
        icalparameter_set_tzid(param, icaltimezone_get_tzid(system));
      }
      return;
    }
    // Unresolved: the time is read as written, and the library never looks the name up.
    icalproperty_remove_parameter_by_kind(p, ICAL_TZID_PARAMETER);
    if (std::find(unknown_->begin(), unknown_->end(), name) == unknown_->end()) {
      unknown_->push_back(name);
    }
  }

  // The VTIMEZONE of that name of this calendar, else of the nearest calendar around it that
  // has one, as the library looks zones up.
  const FileZone* FileZoneAround(const std::string& name) const {
    for (const Resolver* r = this; r != nullptr; r = r->around_) {
      if (const FileZone* zone = r->FileZoneNamed(name)) return zone;
    }
    return nullptr;
  }

  // The VTIMEZONE of that name; else of the same name but for blanks before or after it;
  // else but for trailing punctuation too.
  const FileZone* FileZoneNamed(const std::string& name) const {
    auto exact = fileZones_.find(name);
    if (exact != fileZones_.end()) return &exact->second;
    for (auto trim : {BlanksTrimmed, Trimmed}) {
      std::string_view trimmed = trim(name);
      if (trimmed.empty()) return nullptr;
      for (const auto& [tzid, zone] : fileZones_) {
        if (trim(tzid) == trimmed) return &zone;
      }
    }
    return nullptr;
  }

  // The system zone of a name: as it stands, without blanks around it or trailing
  // punctuation, or after a vendor prefix ("/mozilla.org/20070129_1/America/New_York", each
  // leading part in turn).
  icaltimezone* SystemZone(const std::string& name) {
    auto known = systemZones_.find(name);
    if (known != systemZones_.end()) return known->second;
    std::string_view rest = BlanksTrimmed(name);
    icaltimezone* zone = Plain(rest);
    // "/vendor/version/Area/Place": "version/Area/Place", then "Area/Place", ...
    while (zone == nullptr && rest.starts_with('/')) {
      size_t next = rest.find('/', 1);
      if (next == std::string_view::npos) break;
      rest.remove_prefix(next);
      zone = Plain(rest.substr(1));
    }
    systemZones_.emplace(name, zone);
    return zone;
  }

  // A system zone by its plain name, or by that name without trailing punctuation.
  static icaltimezone* Plain(std::string_view name) {
    for (std::string_view candidate : {name, Trimmed(name)}) {
      if (!PlainZoneName(candidate)) continue;
      icaltimezone* zone = icaltimezone_get_builtin_timezone(std::string(candidate).c_str());
      if (zone != nullptr) return zone;
    }
    return nullptr;
  }

  std::vector<std::string>* unknown_ = nullptr;
  const Resolver* around_ = nullptr;
  std::map<std::string, FileZone> fileZones_;
  std::set<std::string> noZones_;  // the names of VTIMEZONEs without any observance
  std::map<std::string, icaltimezone*> systemZones_;
};

ZoneNames::ZoneNames(icalcomponent* calendar) : resolver_(std::make_unique<Resolver>(calendar)) {}

ZoneNames::ZoneNames(icalcomponent* calendar, const ZoneNames& around)
    : resolver_(std::make_unique<Resolver>(calendar)) {
  resolver_->SetAround(*around.resolver_);
}

ZoneNames::~ZoneNames() = default;

void ZoneNames::Resolve(icalcomponent* component, std::vector<std::string>& unknown) {
  resolver_->Walk(component, unknown);
}

std::optional<std::string_view> OlsonZoneOfWindowsName(std::string_view windowsName) {
  const auto* end = std::end(kWindowsZones);
  const auto* at = std::lower_bound(
      std::begin(kWindowsZones), end, windowsName,
      [](const WindowsZone& z, std::string_view name) { return z.windows < name; });
  if (at == end || at->windows != windowsName) return std::nullopt;
  return at->olson;
}

void ResolveZoneNames(icalcomponent* calendar, std::vector<std::string>& unknown) {
  ZoneNames names(calendar);
  for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT);
       c != nullptr; c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
    icalcomponent_kind kind = icalcomponent_isa(c);
    if (kind != ICAL_VTIMEZONE_COMPONENT && kind != ICAL_VCALENDAR_COMPONENT) {
      names.Resolve(c, unknown);
    }
  }
}

std::int64_t CivilDays(int year, int month, int day) { return DaysFromCivil(year, month, day); }

std::int64_t MomentOf(const icaltimetype& t) {
  std::int64_t clock = ClockSeconds(t);
  auto* zone = const_cast<icaltimezone*>(t.zone);
  if (t.is_date || zone == nullptr || zone == Utc()) return clock;
  // The offsets in force a day before and a day after; one of them fits the reading unless
  // it lies in a gap. Where both fit (the repeated hour), the earlier moment is the first.
  int before = OffsetAt(zone, clock - 86400);
  int after = OffsetAt(zone, clock + 86400);
  std::optional<std::int64_t> moment;
  for (int offset : {before, after}) {
    std::int64_t candidate = clock - offset;
    if (OffsetAt(zone, candidate) != offset) continue;
    if (!moment || candidate < *moment) moment = candidate;
  }
  return moment ? *moment : clock - before;
}

icaltimetype EndAfter(const icaltimetype& start, const icaldurationtype& length) {
  auto exact = static_cast<std::int64_t>(length.hours) * 3600 +
               static_cast<std::int64_t>(length.minutes) * 60 + length.seconds;
  if (start.is_date || start.zone == nullptr || exact == 0) return icaltime_add(start, length);
  icaldurationtype nominal = icaldurationtype_null_duration();
  nominal.is_neg = length.is_neg;
  nominal.days = length.days;
  nominal.weeks = length.weeks;
  std::int64_t end = MomentOf(icaltime_add(start, nominal)) + (length.is_neg ? -exact : exact);
  return icaltime_from_timet_with_zone(static_cast<std::time_t>(end), 0, Utc());
}

namespace {

// One logical line of a file: its bytes (folds included) and its text unfolded.
struct LogicalLine {
  size_t begin = 0;
  size_t end = 0;  // after its last line break
  std::string text;
};

// The next logical line from `at`; false at the end of the text.
bool NextLogicalLine(std::string_view content, size_t& at, LogicalLine& line) {
  if (at >= content.size()) return false;
  line.begin = at;
  line.text.clear();
  do {
    size_t end = content.find('\n', at);
    size_t next = end == std::string_view::npos ? content.size() : end + 1;
    std::string_view piece = content.substr(at, next - at);
    while (!piece.empty() && (piece.back() == '\n' || piece.back() == '\r')) {
      piece.remove_suffix(1);
    }
    if (at != line.begin) piece.remove_prefix(1);
    line.text += piece;
    at = next;
  } while (at < content.size() && (content[at] == ' ' || content[at] == '\t'));
  line.end = at;
  return true;
}

// Whether a line is "BEGIN:" or "END:" (any case) followed by `name` (any case).
bool IsBoundary(std::string_view line, std::string_view keyword, std::string_view name) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return line.size() == keyword.size() + name.size() && StartsWithNoCase(line, keyword) &&
         StartsWithNoCase(line.substr(keyword.size()), name);
}

// The values of the TZID parameters of a property line (quotes taken off).
void TzidParameters(std::string_view line, std::vector<std::string>& names) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == ':') return;
    if (c != ';' || !StartsWithNoCase(line.substr(i + 1), "TZID=")) continue;
    size_t from = i + 6;
    std::string name;
    bool inQuotes = false;
    for (i = from; i < line.size(); ++i) {
      if (line[i] == '"') {
        inQuotes = !inQuotes;
        continue;
      }
      if (!inQuotes && (line[i] == ';' || line[i] == ':' || line[i] == ',')) break;
      name += line[i];
    }
    names.push_back(std::move(name));
    --i;
  }
}

}  // namespace

std::optional<std::string> WithoutUnusedZones(std::string_view content) {
  // A zone of the file: its bytes, its name and the calendar it lies in.
  struct Zone {
    size_t begin, end;
    std::string name;
    size_t calendar;
  };
  std::vector<Zone> zones;
  std::unordered_set<std::string> named;
  std::vector<std::string> found;
  LogicalLine line;
  size_t at = 0;
  size_t calendars = 0;
  int depth = 0;  // within a zone
  Zone zone{};
  while (NextLogicalLine(content, at, line)) {
    if (depth == 0) {
      if (IsBoundary(line.text, "BEGIN:", "VTIMEZONE")) {
        zone = Zone{line.begin, 0, "", calendars};
        depth = 1;
        continue;
      }
      if (IsBoundary(line.text, "BEGIN:", "VCALENDAR")) ++calendars;
      found.clear();
      TzidParameters(line.text, found);
      for (const std::string& name : found) named.emplace(Trimmed(name));
      continue;
    }
    if (StartsWithNoCase(line.text, "BEGIN:")) {
      ++depth;
    } else if (StartsWithNoCase(line.text, "END:")) {
      if (--depth == 0) {
        zone.end = line.end;
        zones.push_back(zone);
      }
    } else if (depth == 1 && StartsWithNoCase(line.text, "TZID") && line.text.size() > 4 &&
               (line.text[4] == ':' || line.text[4] == ';')) {
      bool quoted = false;
      for (size_t i = 0; i < line.text.size(); ++i) {
        if (line.text[i] == '"') quoted = !quoted;
        if (line.text[i] == ':' && !quoted) {
          zone.name = line.text.substr(i + 1);
          break;
        }
      }
    }
  }
  std::set<std::pair<size_t, std::string_view>> kept;
  std::vector<bool> drop(zones.size(), false);
  size_t dropped = 0;
  for (size_t i = 0; i < zones.size(); ++i) {
    const Zone& z = zones[i];
    bool needed = named.contains(std::string(Trimmed(z.name))) &&
                  kept.emplace(z.calendar, std::string_view(z.name)).second;
    if (!needed) {
      drop[i] = true;
      ++dropped;
    }
  }
  if (dropped < kZonesDroppedAtLeast) return std::nullopt;
  std::string text;
  text.reserve(content.size());
  size_t from = 0;
  for (size_t i = 0; i < zones.size(); ++i) {
    if (!drop[i]) continue;
    text.append(content.substr(from, zones[i].begin - from));
    from = zones[i].end;
  }
  text.append(content.substr(from));
  return text;
}

icalrecur_iterator* NewClockIterator(icalrecurrencetype rule, icaltimetype start) {
  if (start.zone != nullptr && !start.is_date) {
    if (!icaltime_is_null_time(rule.until) && !rule.until.is_date && rule.until.zone != nullptr) {
      rule.until = icaltime_convert_to_zone(rule.until, const_cast<icaltimezone*>(start.zone));
    }
    rule.until.zone = nullptr;
    start.zone = nullptr;
  }
  return icalrecur_iterator_new(rule, start);
}

}  // namespace solmek
