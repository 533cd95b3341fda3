// The entry point of the printer module: its table, made from printer_functions.inc.
#include "report/modules/module_entry.h"

extern "C" const solmek::ModuleHeader* solmek_printer_module() {
  using namespace solmek;
#define SOLMEK_MODULE_FUNCTION SOLMEK_MODULE_ENTRY
  static const PrinterModule table{
      HeaderOf<PrinterModule>(),
#include "report/modules/printer_functions.inc"
  };
#undef SOLMEK_MODULE_FUNCTION
  return &table;
}
