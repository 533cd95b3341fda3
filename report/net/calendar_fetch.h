// Calendars on servers: one iCalendar document fetched for a URL and a date range.
//
// A /C name that begins with http://, https:// or webcal:// (read as https) names a calendar
// on a server. The server's answer to a PROPFIND decides what it is: a CalDAV calendar
// collection is read with calendar-query REPORTs, its events limited to the range; anything
// else is fetched with one GET and must be an iCalendar document. The objects of a collection
// are joined into one document, so that the caller reads every calendar the same way.
//
// Credentials come from the URL's user part and the netrc file. The last document fetched for
// a URL is kept in the cache folder and stands in for the server when it cannot be reached.
// Nothing here prints; every failure is a value with its reason, and no text given back holds
// a password.
//
// The solmek program reaches FetchSettingsFromEnvironment and FetchCalendar through
// the module of calendars on servers (solmek-net.so, its list report/modules/net_functions.inc).
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/day_number.h"

namespace solmek {

/// Whether a calendar name is a URL of a calendar on a server (http, https or webcal, in any
/// case).
bool IsCalendarUrl(std::string_view name);

/// What an answer of a server may hold (after decoding), unless SOLMEK_NET_LIMIT says
/// otherwise: far more than any calendar of a person or a team, far less than the memory.
inline constexpr size_t kDefaultAnswerLimit = size_t{64} << 20;

/// The limit as the messages name it: "the limit of 64 MB (SOLMEK_NET_LIMIT)".
std::string AnswerLimitText(size_t limit);

/// What a fetch needs besides the URL.
struct CalendarFetchSettings {
  DayNumber beginDate{};
  DayNumber endDate{};
  /// The bound of the whole fetch, every request together.
  int timeoutSeconds = 20;
  /// What one answer, and the calendar made of a collection's answers, may hold (bytes).
  size_t answerLimit = kDefaultAnswerLimit;
  /// The folder of the kept copies; empty: none kept, none used.
  std::string cacheDirectory;
  /// The netrc file of the credentials; empty: none.
  std::string netrcPath;
  /// A CA bundle (file) or folder of CA certificates instead of the system's; empty: the
  /// system's.
  std::string caFile;
  std::string caDirectory;
};

/// The settings of this process: the range given, the bound from SOLMEK_NET_TIMEOUT (seconds,
/// default 20), the answer limit from SOLMEK_NET_LIMIT (MB, default 64), the cache folder
/// $XDG_CACHE_HOME/solmek (default ~/.cache/solmek), the netrc file $NETRC (default ~/.netrc),
/// SSL_CERT_FILE and SSL_CERT_DIR.
CalendarFetchSettings FetchSettingsFromEnvironment(DayNumber beginDate, DayNumber endDate);

enum class FetchStatus {
  kFetched,   // from the server
  kFromCopy,  // the server could not be reached; the kept copy stands in
  kFailed,
  kOutOfMemory,  // memory ran out during the fetch
};

struct FetchedCalendar {
  FetchStatus status = FetchStatus::kFailed;
  /// One iCalendar document (kFetched, kFromCopy).
  std::string document;
  /// The calendar's own name (X-WR-CALNAME, the collection's displayname), else the URL's host
  /// and the last part of its path.
  std::string displayName;
  /// When the server gave the document.
  std::time_t fetchedAt = 0;
  /// kFailed: the reason; kFromCopy: why the server was not used.
  std::string error;
  /// kFetched: why no copy was kept, when the cache folder was refused
  /// ("<folder> belongs to another user"); empty otherwise.
  std::string copyNotKept;
};

/// Fetches the calendar of `url` for `settings.beginDate`..`settings.endDate`.
FetchedCalendar FetchCalendar(std::string_view url, const CalendarFetchSettings& settings);

}  // namespace solmek
