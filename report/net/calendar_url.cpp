// Whether a calendar name is a URL: asked by every run, so it needs no HTTP library.
#include "report/net/calendar_fetch.h"

namespace solmek {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char a = text[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
    if (a != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsCalendarUrl(std::string_view name) {
  return StartsWithNoCase(name, "http://") || StartsWithNoCase(name, "https://") ||
         StartsWithNoCase(name, "webcal://");
}

}  // namespace solmek
