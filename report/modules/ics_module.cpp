// The entry point of the iCalendar module.
#include "report/ics/ics_reader.h"
#include "report/modules/module_tables.h"

extern "C" const solmek::ModuleHeader* solmek_ics_module() {
  static const solmek::IcsModule table{solmek::HeaderOf<solmek::IcsModule>(),
                                       &solmek::ReadICalendar};
  return &table;
}
