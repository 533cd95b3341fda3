// The calendars on servers of the solmek program: loads their module on first use. Whether a
// name is a URL at all is answered without it (calendar_url.cpp).
#include "report/modules/module_tables.h"
#include "report/net/calendar_fetch.h"

namespace solmek {
namespace {

const NetModule& Module() {
  static const NetModule& module = LoadModuleTable<NetModule>(kNetModuleSpec);
  return module;
}

}  // namespace

std::string ShownUrl(std::string_view url) { return Module().shownUrl(url); }

CalendarFetchSettings FetchSettingsFromEnvironment(DayNumber beginDate, DayNumber endDate) {
  return Module().fetchSettingsFromEnvironment(beginDate, endDate);
}

FetchedCalendar FetchCalendar(std::string_view url, const CalendarFetchSettings& settings) {
  return Module().fetchCalendar(url, settings);
}

}  // namespace solmek
