// Calendars fetched with libcurl: the PROPFIND that tells a collection from a document, the
// calendar-query REPORTs of a collection, the GET of a document, and the kept copies.
#include "report/net/calendar_fetch.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/text.h"
#include "platform/url_user_part.h"
#include "report/net/calendar_copy.h"
#include "report/net/calendar_document.h"
#include "report/net/dav_multistatus.h"
#include "report/net/netrc_entry.h"

namespace solmek {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultTimeoutSeconds = 20;
constexpr long kMaxRedirects = 10;
// SOLMEK_NET_LIMIT may raise the answer limit to 64 GB: a number that size still fits.
constexpr long kMaxAnswerLimitMb = 65536;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The URL's parts as libcurl reads them, so that what is shown and what is fetched agree.
struct UrlParts {
  bool valid = false;
  std::string fetchUrl;  // webcal:// read as https://
  std::string shownUrl;  // without the password: the kept copy's key
  std::string scheme;
  bool webcal = false;  // a document's address by its scheme: no PROPFIND
  std::string host;
  std::string user;      // decoded
  std::string password;  // decoded; never shown
  std::string path;      // decoded
  // The password encoded as the URL writes it; never shown.
  std::string passwordAsWritten;
};

struct UrlFree {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// curl_url_get allocates the text, so it is copied and then released with curl_free. A part the
// URL lacks, such as a user, is an error for libcurl and comes back here as an empty string.
std::string UrlPart(CURLU* u, CURLUPart part, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(u, part, &text, flags) != CURLUE_OK || text == nullptr) return {};
  std::string out(text);
  curl_free(text);
  return out;
}

// The user part ends at the last "@" before the host, where libcurl ends it at the first: the
// "@"s of a password are encoded before libcurl reads the URL.
UrlParts ReadUrl(std::string_view url) {
  UrlParts parts;
  std::string text = WithUserPartEncoded(url);
  if (StartsWithNoCase(text, "webcal://")) {
    text = "https://" + text.substr(9);
    parts.webcal = true;
  }
  std::unique_ptr<CURLU, UrlFree> u(curl_url());
  if (u == nullptr || curl_url_set(u.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
    return parts;
  }
  parts.valid = true;
  parts.scheme = UrlPart(u.get(), CURLUPART_SCHEME);
  parts.host = UrlPart(u.get(), CURLUPART_HOST);
  parts.user = UrlPart(u.get(), CURLUPART_USER, CURLU_URLDECODE);
  parts.password = UrlPart(u.get(), CURLUPART_PASSWORD, CURLU_URLDECODE);
  parts.passwordAsWritten = UrlPart(u.get(), CURLUPART_PASSWORD);
  parts.path = UrlPart(u.get(), CURLUPART_PATH, CURLU_URLDECODE);
  parts.fetchUrl = UrlPart(u.get(), CURLUPART_URL);
  curl_url_set(u.get(), CURLUPART_PASSWORD, nullptr, 0);
  parts.shownUrl = UrlPart(u.get(), CURLUPART_URL);
  return parts;
}

// A text given back with every trace of the password taken out: any URL in it without its
// user part, and the password, decoded or as written, nowhere.
std::string Scrubbed(std::string text, const UrlParts& url) {
  text = ShownLocation(text);
  for (const std::string& password : {url.password, url.passwordAsWritten}) {
    if (password.empty()) continue;
    for (size_t at = text.find(password); at != std::string::npos;
         at = text.find(password, at + 3)) {
      text.replace(at, password.size(), "***");
    }
  }
  return text;
}

// The URL's host and the last part of its path: the name of a calendar that has none.
std::string FallbackName(const UrlParts& url) {
  std::string path = url.path;
  while (!path.empty() && path.back() == '/') path.pop_back();
  // With trailing slashes gone, /alice/work/ gives work and the name is host/work. A path of only
  // slashes leaves nothing, and the host stands alone.
  size_t slash = path.find_last_of('/');
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string name = url.host;
  if (!last.empty()) {
    name += '/';
    name += last;
  }
  return CleanName(name);
}

// The time-range filter's bounds: the range widened by a day at each end, so that every
// zone's events of the range's local days are in it.
std::string UtcStamp(DayNumber day) {
  CivilDate d = DateOf(day);
  char text[32];
  // Midnight UTC in the basic iCalendar form: 5 March 2024 becomes 20240305T000000Z.
  std::snprintf(text, sizeof text, "%04d%02d%02dT000000Z", d.year, d.month, d.day);
  return text;
}

// Builds the REPORT body for one component type. The time range is written only when both days are
// valid, so an invalid begin asks for all objects of that type. The component goes into the XML as
// it is and must be a plain name such as VEVENT.
std::string CalendarQuery(std::string_view component, DayNumber begin, DayNumber end) {
  std::string body =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<C:calendar-query xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">\n"
      "  <D:prop><D:getetag/><C:calendar-data/></D:prop>\n"
      "  <C:filter><C:comp-filter name=\"VCALENDAR\"><C:comp-filter name=\"";
  body += component;
  body += "\">";
  if (begin.Valid() && end.Valid()) {
    DayNumber from = AddDays(begin, -1);
    // The filter's end is exclusive, so one day is needed to include the last day itself and a
    // second one to widen it. For 10 to 12 March the range runs from 9 March 00:00 to 14 March
    // 00:00 UTC.
    DayNumber to = AddDays(end, 2);
    body += "<C:time-range start=\"";
    body += UtcStamp(from.Valid() ? from : begin);
    body += "\"";
    // At the edge of the valid days the start falls back to the unwidened day, while the end is
    // left out, which makes the range open.
    if (to.Valid()) {
      body += " end=\"";
      body += UtcStamp(to);
      body += "\"";
    }
    body += "/>";
  }
  body += "</C:comp-filter></C:comp-filter></C:filter>\n</C:calendar-query>\n";
  return body;
}

// Asks for the two properties ReadFromServer uses: the resource type decides between REPORT and
// GET, and the display name becomes the calendar's name.
constexpr std::string_view kPropfind =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:resourcetype/><D:displayname/></D:prop>"
    "</D:propfind>\n";

// One request for Fetcher::Perform. The body is sent for methods other than GET; for a GET it is
// ignored.
struct Request {
  std::string method;  // GET, PROPFIND, REPORT
  std::string body;
  std::vector<std::string> headers;
};

// How a transfer ended, as far as the fetch needs to tell.
enum class Outcome {
  kAnswered,     // an HTTP answer, of any status
  kUnreachable,  // no answer: the host not found, the connection refused, no answer in time
  kFailed,       // anything else: TLS, the URL, redirects, an answer over the limit
  kOutOfMemory,  // memory ran out while the answer was taken
};

// The default outcome is kFailed, so an error path in Perform that sets nothing but a reason
// already counts as a failure. Status and body have a meaning only with kAnswered.
struct Answer {
  Outcome outcome = Outcome::kFailed;
  long status = 0;
  std::string body;
  std::string reason;  // for kUnreachable and kFailed
};

std::string TooLarge(const CalendarFetchSettings& settings) {
  return "the server's answer is larger than " + AnswerLimitText(settings.answerLimit);
}

// Where the body of an answer goes, as libcurl gives it (decoded): held up to the limit. Past
// the limit, or when memory runs out, the transfer is stopped and why is noted; nothing is
// thrown through libcurl.
struct Sink {
  std::string body;
  size_t limit = 0;
  bool overLimit = false;
  bool outOfMemory = false;
};

size_t Collect(char* data, size_t size, size_t count, void* target) {
  auto* sink = static_cast<Sink*>(target);
  const size_t n = size * count;
  if (n > sink->limit - sink->body.size()) {
    sink->overLimit = true;
    return 0;
  }
  try {
    sink->body.append(data, n);
  } catch (const std::bad_alloc&) {
    sink->outOfMemory = true;
    return 0;
  }
  return n;
}

struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListFree {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

class Fetcher {
 public:
  Fetcher(const UrlParts& url, const CalendarFetchSettings& settings)
      : url_(url),
        settings_(settings),
        deadline_(Clock::now() + std::chrono::seconds(settings.timeoutSeconds)) {}

  Answer Perform(const std::string& target, const Request& request) {
    Answer answer;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
    if (left.count() <= 0) return TimedOut();
    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (curl == nullptr) {
      answer.reason = "the transfer library could not start";
      return answer;
    }
    CURL* c = curl.get();
    char errorText[CURL_ERROR_SIZE] = {};
    std::unique_ptr<curl_slist, ListFree> headers;
    for (const std::string& h : request.headers) {
      headers.reset(curl_slist_append(headers.release(), h.c_str()));
    }
    curl_easy_setopt(c, CURLOPT_URL, target.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never leaves TLS once the URL asked for it.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR,
                     url_.scheme == "https" ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(left.count()));
    curl_easy_setopt(c, CURLOPT_USERAGENT, "solmek/1.04");
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
    if (!settings_.netrcPath.empty()) {
      curl_easy_setopt(c, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
      curl_easy_setopt(c, CURLOPT_NETRC_FILE, settings_.netrcPath.c_str());
    }
    if (!settings_.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, settings_.caFile.c_str());
    if (!settings_.caDirectory.empty()) {
      curl_easy_setopt(c, CURLOPT_CAPATH, settings_.caDirectory.c_str());
    }
    if (request.method != "GET") {
      curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
      curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.c_str());
      curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    Sink sink{.limit = settings_.answerLimit};
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);

    CURLcode code = curl_easy_perform(c);
    if (sink.outOfMemory || code == CURLE_OUT_OF_MEMORY) {
      answer.outcome = Outcome::kOutOfMemory;
      return answer;
    }
    if (sink.overLimit) {
      answer.reason = TooLarge(settings_);
      return answer;
    }
    if (code == CURLE_OK) {
      answer.outcome = Outcome::kAnswered;
      answer.body = std::move(sink.body);
      curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
      return answer;
    }
    long osError = 0;
    curl_easy_getinfo(c, CURLINFO_OS_ERRNO, &osError);
    std::string detail = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
    switch (code) {
      case CURLE_COULDNT_RESOLVE_HOST:
        answer.outcome = Outcome::kUnreachable;
        answer.reason = "host name not found: " + url_.host;
        break;
      case CURLE_COULDNT_CONNECT:
        answer.outcome = Outcome::kUnreachable;
        answer.reason =
            osError != 0 ? std::string(std::strerror(static_cast<int>(osError))) : detail;
        break;
      case CURLE_OPERATION_TIMEDOUT:
        return TimedOut();
      case CURLE_PEER_FAILED_VERIFICATION:
      case CURLE_SSL_CACERT_BADFILE:
      case CURLE_SSL_CONNECT_ERROR:
      case CURLE_SSL_CERTPROBLEM:
        answer.reason = "TLS certificate not verified: " + detail;
        break;
      default:
        answer.reason = detail;
        break;
    }
    return answer;
  }

 private:
  // Names the bound of the whole fetch and not the time this request had left. The outcome is
  // kUnreachable, so a kept copy may stand in.
  Answer TimedOut() const {
    Answer answer;
    answer.outcome = Outcome::kUnreachable;
    answer.reason = "no answer within " + std::to_string(settings_.timeoutSeconds) + " s";
    return answer;
  }

  const UrlParts& url_;
  const CalendarFetchSettings& settings_;
  Clock::time_point deadline_;
};

// A file that cannot be opened gives an empty text and sets exists to false.
std::string ReadWholeFile(const std::string& path, bool& exists) {
  std::ifstream in(path, std::ios::binary);
  exists = static_cast<bool>(in);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The credentials a refused login was tried with, for the message: the netrc entry (machine
// and login), the URL's user, or none. The password is never named.
std::string CredentialsTried(const UrlParts& url, const CalendarFetchSettings& settings) {
  // A user and password in the URL are complete, so the netrc file is not read. A user alone is
  // passed on to narrow the search for an entry.
  if (!url.user.empty() && !url.password.empty()) return "login " + url.user + " of the URL";
  NetrcEntry entry;
  bool exists = false;
  if (!settings.netrcPath.empty()) {
    entry = FindNetrcEntry(ReadWholeFile(settings.netrcPath, exists), url.host, url.user);
  }
  if (entry.found) {
    std::string text = "netrc entry tried: ";
    text += entry.isDefault ? std::string("default") : "machine " + entry.machine;
    text += " login " + entry.login;
    if (!url.user.empty()) text += " (user of the URL)";
    return text;
  }
  // Reads, for example, as no login: no netrc entry for machine HOST in FILE.
  std::string text = url.user.empty() ? std::string("no login") : "login " + url.user;
  text += ": no netrc entry for machine " + url.host;
  if (!settings.netrcPath.empty()) text += " in " + settings.netrcPath;
  return text;
}

// The reason of an HTTP answer that is not a success.
std::string StatusProblem(long status, const UrlParts& url, const CalendarFetchSettings& settings) {
  switch (status) {
    case 401:
      return "HTTP 401 Unauthorized: the login was refused (" + CredentialsTried(url, settings) +
             ")";
    case 403:
      return "HTTP 403 Forbidden: the login has no access (" + CredentialsTried(url, settings) +
             ")";
    case 404:
      return "HTTP 404 Not Found: no calendar at this address";
    default:
      return "HTTP " + std::to_string(status) + ": the server refused the request";
  }
}

bool Success(long status) { return status >= 200 && status < 300; }

struct Fetched {
  bool ok = false;
  bool unreachable = false;
  bool outOfMemory = false;
  std::string reason;
  std::string document;
  std::string displayName;
  bool whole = true;
};

Fetched FailedWith(const Answer& answer) {
  Fetched f;
  f.unreachable = answer.outcome == Outcome::kUnreachable;
  f.outOfMemory = answer.outcome == Outcome::kOutOfMemory;
  f.reason = answer.reason;
  return f;
}

Fetched OutOfMemory() {
  Fetched f;
  f.outOfMemory = true;
  return f;
}

// A collection's objects of the range: one REPORT for the events of the range, one for the
// to-dos (which count whatever their dates: open tasks are shown until done). The objects of
// both answers together are held to the answer limit, as one answer is.
Fetched ReadCollection(Fetcher& fetcher, const UrlParts& url, const CalendarFetchSettings& settings,
                       std::string displayName) {
  std::vector<std::string> objects;
  size_t held = 0;
  for (std::string_view component : {"VEVENT", "VTODO"}) {
    Request report{
        .method = "REPORT",
        .body = CalendarQuery(component, component == "VEVENT" ? settings.beginDate : kInvalidDay,
                              settings.endDate),
        .headers = {"Depth: 1", "Content-Type: application/xml; charset=utf-8"}};
    Answer answer = fetcher.Perform(url.fetchUrl, report);
    if (answer.outcome != Outcome::kAnswered) return FailedWith(answer);
    Fetched f;
    if (answer.status != 207) {
      f.reason = Success(answer.status) ? "the calendar query was not answered with a multistatus"
                                        : StatusProblem(answer.status, url, settings);
      return f;
    }
    Multistatus ms = ParseMultistatus(answer.body);
    if (ms.outOfMemory) return OutOfMemory();
    if (!ms.ok) {
      f.reason = "the calendar query's answer could not be read: " + ms.error;
      return f;
    }
    answer.body = std::string();
    for (DavResponse& r : ms.responses) {
      std::string problem;
      if (r.status != 0 && !Success(r.status)) problem = r.statusLine;
      for (const DavFailure& failure : r.failures) {
        if (problem.empty()) problem = failure.statusLine;
      }
      if (problem.empty() && !r.hasCalendarData) problem = "no calendar data";
      if (problem.empty() && !LooksLikeICalendarDocument(r.calendarData)) {
        problem = "calendar data that is not iCalendar";
      }
      if (!problem.empty()) {
        f.reason = "the calendar query answered with an error: " + r.href + ": " + problem;
        return f;
      }
      held += r.calendarData.size();
      if (held > settings.answerLimit) {
        f.reason = TooLarge(settings);
        return f;
      }
      objects.push_back(std::move(r.calendarData));
    }
  }
  Fetched f;
  f.ok = true;
  f.whole = false;
  f.document = JoinCalendarObjects(objects);
  f.displayName = std::move(displayName);
  return f;
}

Fetched ReadDocument(Fetcher& fetcher, const UrlParts& url, const CalendarFetchSettings& settings) {
  Answer answer = fetcher.Perform(url.fetchUrl, Request{.method = "GET"});
  if (answer.outcome != Outcome::kAnswered) return FailedWith(answer);
  Fetched f;
  if (!Success(answer.status)) {
    f.reason = StatusProblem(answer.status, url, settings);
    return f;
  }
  // A success status is not enough: a login page sent with 200 stops here and never reaches the
  // cache.
  if (!LooksLikeICalendarDocument(answer.body)) {
    f.reason = "the server's answer is not an iCalendar document";
    return f;
  }
  f.ok = true;
  // The name has to be read before the next statement moves the body away.
  f.displayName = CalendarNameOf(answer.body);
  f.document = std::move(answer.body);
  return f;
}

// The calendar of the URL from the server: a collection when its PROPFIND says so, else a
// document.
Fetched ReadFromServer(const UrlParts& url, const CalendarFetchSettings& settings) {
  Fetcher fetcher(url, settings);
  if (!url.webcal) {
    Request propfind{.method = "PROPFIND",
                     .body = std::string(kPropfind),
                     .headers = {"Depth: 0", "Content-Type: application/xml; charset=utf-8"}};
    Answer answer = fetcher.Perform(url.fetchUrl, propfind);
    if (answer.outcome != Outcome::kAnswered) return FailedWith(answer);
    if (answer.status == 401 || answer.status == 403) {
      Fetched f;
      f.reason = StatusProblem(answer.status, url, settings);
      return f;
    }
    if (answer.status == 207) {
      Multistatus ms = ParseMultistatus(answer.body);
      if (ms.outOfMemory) return OutOfMemory();
      if (ms.ok && !ms.responses.empty() && ms.responses.front().calendarCollection) {
        return ReadCollection(fetcher, url, settings, ms.responses.front().displayName);
      }
    }
  }
  return ReadDocument(fetcher, url, settings);
}

// The fetch of FetchCalendar; memory that runs out is thrown.
FetchedCalendar Fetch(std::string_view url, const CalendarFetchSettings& settings);

}  // namespace

std::string AnswerLimitText(size_t limit) {
  constexpr size_t kMegabyte = size_t{1} << 20;
  std::string amount = limit % kMegabyte == 0 ? std::to_string(limit / kMegabyte) + " MB"
                                              : std::to_string(limit) + " bytes";
  return "the limit of " + amount + " (SOLMEK_NET_LIMIT)";
}

CalendarFetchSettings FetchSettingsFromEnvironment(DayNumber beginDate, DayNumber endDate) {
  CalendarFetchSettings s;
  s.beginDate = beginDate;
  s.endDate = endDate;
  s.timeoutSeconds = kDefaultTimeoutSeconds;
  std::string timeout = Environment("SOLMEK_NET_TIMEOUT");
  if (!timeout.empty()) {
    char* end = nullptr;
    long seconds = std::strtol(timeout.c_str(), &end, 10);
    if (end != nullptr && *end == '\0' && seconds > 0 && seconds <= 3600) {
      s.timeoutSeconds = static_cast<int>(seconds);
    }
  }
  s.answerLimit = kDefaultAnswerLimit;
  std::string limit = Environment("SOLMEK_NET_LIMIT");
  if (!limit.empty()) {
    char* end = nullptr;
    long megabytes = std::strtol(limit.c_str(), &end, 10);
    if (end != nullptr && *end == '\0' && megabytes > 0 && megabytes <= kMaxAnswerLimitMb) {
      s.answerLimit = static_cast<size_t>(megabytes) << 20;
    }
  }
  std::string home = Environment("HOME");
  std::string cache = Environment("XDG_CACHE_HOME");
  // A relative XDG_CACHE_HOME is invalid and ignored.
  if (!cache.empty() && cache[0] == '/') {
    s.cacheDirectory = cache + "/solmek";
  } else if (!home.empty()) {
    s.cacheDirectory = home + "/.cache/solmek";
  }
  s.netrcPath = Environment("NETRC");
  if (s.netrcPath.empty() && !home.empty()) s.netrcPath = home + "/.netrc";
  s.caFile = Environment("SSL_CERT_FILE");
  s.caDirectory = Environment("SSL_CERT_DIR");
  return s;
}

FetchedCalendar FetchCalendar(std::string_view url, const CalendarFetchSettings& settings) {
  try {
    return Fetch(url, settings);
  } catch (const std::bad_alloc&) {
    // Whatever was held is given back by now.
    FetchedCalendar result;
    result.status = FetchStatus::kOutOfMemory;
    return result;
  }
}

namespace {

FetchedCalendar Fetch(std::string_view url, const CalendarFetchSettings& settings) {
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  FetchedCalendar result;
  UrlParts parts = ReadUrl(url);
  if (!parts.valid) {
    result.error = "not a URL that can be read";
    return result;
  }
  if (!initialised) {
    result.error = "the transfer library could not start";
    return result;
  }
  Fetched fetched = ReadFromServer(parts, settings);
  if (fetched.outOfMemory) {
    result.status = FetchStatus::kOutOfMemory;
    return result;
  }
  if (fetched.ok) {
    result.status = FetchStatus::kFetched;
    result.fetchedAt = std::time(nullptr);
    // A name that cleans to nothing (control characters only) is no name.
    result.displayName = CleanName(fetched.displayName);
    if (result.displayName.empty()) result.displayName = FallbackName(parts);
    if (!settings.cacheDirectory.empty()) {
      // The document is lent to the copy while it is written, so that it is held once.
      CalendarCopy copy{.url = parts.shownUrl,
                        .fetchedAt = result.fetchedAt,
                        .displayName = result.displayName,
                        .whole = fetched.whole,
                        .beginDate = settings.beginDate,
                        .endDate = settings.endDate,
                        .document = std::move(fetched.document)};
      // A copy that cannot be kept costs only the offline run; this one goes on. A cache
      // folder that is refused is told, since no copy will ever be kept there.
      WriteCalendarCopy(settings.cacheDirectory, copy, &result.copyNotKept);
      fetched.document = std::move(copy.document);
    }
    result.document = std::move(fetched.document);
    return result;
  }
  std::string reason = Scrubbed(fetched.reason, parts);
  if (fetched.unreachable) {
    std::optional<CalendarCopy> copy;
    std::string refused;
    if (!settings.cacheDirectory.empty()) {
      copy =
          ReadCalendarCopy(settings.cacheDirectory, parts.shownUrl, settings.answerLimit, &refused);
    }
    if (copy && copy->Covers(settings.beginDate, settings.endDate)) {
      result.status = FetchStatus::kFromCopy;
      result.document = std::move(copy->document);
      result.displayName = copy->displayName;
      result.fetchedAt = copy->fetchedAt;
      result.error = reason;
      return result;
    }
    reason = "Calendar server not reachable (" + reason + ")";
    if (!refused.empty()) {
      reason += " and the copy kept was not used: " + refused;
    } else {
      reason += copy ? " and the copy kept holds other dates" : " and no copy kept";
    }
  }
  result.error = reason;
  return result;
}

}  // namespace

}  // namespace solmek
