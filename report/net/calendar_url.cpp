// Whether a calendar name is a URL: asked by every run, so it needs no HTTP library.
#include "platform/text.h"
#include "report/net/calendar_fetch.h"

namespace solmek {

bool IsCalendarUrl(std::string_view name) {
  return StartsWithNoCase(name, "http://") || StartsWithNoCase(name, "https://") ||
         StartsWithNoCase(name, "webcal://");
}

}  // namespace solmek
