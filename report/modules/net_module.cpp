// The entry point of the module of calendars on servers: its table, made from net_functions.inc.
#include "report/modules/module_entry.h"

extern "C" const solmek::ModuleHeader* solmek_net_module() {
  using namespace solmek;
#define SOLMEK_MODULE_FUNCTION SOLMEK_MODULE_ENTRY
  static const NetModule table{
      HeaderOf<NetModule>(),
#include "report/modules/net_functions.inc"
  };
#undef SOLMEK_MODULE_FUNCTION
  return &table;
}
