// The entry point of the module of calendars on servers.
#include "report/modules/module_tables.h"
#include "report/net/calendar_fetch.h"

extern "C" const solmek::ModuleHeader* solmek_net_module() {
  static const solmek::NetModule table{solmek::HeaderOf<solmek::NetModule>(), &solmek::ShownUrl,
                                       &solmek::FetchSettingsFromEnvironment,
                                       &solmek::FetchCalendar};
  return &table;
}
