// The entry point of the iCalendar module: its table, made from ics_functions.inc.
#include "report/modules/module_entry.h"

extern "C" const solmek::ModuleHeader* solmek_ics_module() {
  using namespace solmek;
#define SOLMEK_MODULE_FUNCTION SOLMEK_MODULE_ENTRY
  static const IcsModule table{
      HeaderOf<IcsModule>(),
#include "report/modules/ics_functions.inc"
  };
#undef SOLMEK_MODULE_FUNCTION
  return &table;
}
