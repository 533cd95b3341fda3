// The multistatus answers of WebDAV and CalDAV servers (PROPFIND, calendar-query REPORT), read
// with an XML parser into what the fetch needs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace solmek {

/// A property set the server could not give: its status line and the names of its properties.
struct DavFailure {
  int status = 0;
  std::string statusLine;
  std::vector<std::string> properties;  // local names ("calendar-data", "displayname")
};

/// One response element.
struct DavResponse {
  std::string href;
  /// The response's own status, when it has one instead of property sets (0: none).
  int status = 0;
  std::string statusLine;
  bool calendarCollection = false;  // resourcetype holds CalDAV's calendar
  std::string displayName;
  bool hasCalendarData = false;
  std::string calendarData;
  std::vector<DavFailure> failures;
};

struct Multistatus {
  bool ok = false;
  std::string error;         // not XML, or no multistatus
  bool outOfMemory = false;  // the parser ran out of memory (not ok)
  std::vector<DavResponse> responses;
};

/// Reads a multistatus document. No network access and no entity expansion; nothing is
/// written to the console, every message of the parser is in `error`.
Multistatus ParseMultistatus(std::string_view xml);

/// The code of an HTTP status line ("HTTP/1.1 404 Not Found" gives 404), 0 when it has none.
int StatusCode(std::string_view statusLine);

}  // namespace solmek
