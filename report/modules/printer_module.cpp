// The entry point of the printer module.
#include "platform/printer.h"
#include "report/modules/module_tables.h"

extern "C" const solmek::ModuleHeader* solmek_printer_module() {
  // LoadModuleTable casts the returned header back to PrinterModule, so it must be the base of a
  // whole static table.
  static const solmek::PrinterModule table{solmek::HeaderOf<solmek::PrinterModule>(),
                                           &solmek::QueryDefaultPrinter, &solmek::PrinterReady,
                                           &solmek::StartPrintJob};
  return &table;
}
