// The printer of the solmek program (and of the PDF module): its functions, made from
// printer_functions.inc, load the printer module on first use.
#include "report/modules/module_forward.h"

namespace solmek {

#define SOLMEK_MODULE_FUNCTION(name, result, params) \
  SOLMEK_MODULE_FORWARD(PrinterModule, name, result, params)
#include "report/modules/printer_functions.inc"
#undef SOLMEK_MODULE_FUNCTION

}  // namespace solmek
