// The printer of the solmek program (and of the PDF module): loads the printer module on
// first use.
#include "platform/printer.h"
#include "report/modules/module_tables.h"

namespace solmek {
namespace {

const PrinterModule& Module() {
  static const PrinterModule& module = LoadModuleTable<PrinterModule>(kPrinterModuleSpec);
  return module;
}

}  // namespace

PrinterStatus QueryDefaultPrinter() { return Module().queryDefaultPrinter(); }

bool PrinterReady() { return Module().printerReady(); }

std::unique_ptr<PrintJob> StartPrintJob(const std::string& title, std::string& error,
                                        JobFormat format) {
  return Module().startPrintJob(title, error, format);
}

}  // namespace solmek
