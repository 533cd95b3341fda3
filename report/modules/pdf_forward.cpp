// The PDF outputs of the solmek program: their functions, made from pdf_functions.inc, load the
// PDF module on first use.
#include "report/modules/module_forward.h"

namespace solmek {

#define SOLMEK_MODULE_FUNCTION(name, result, params) \
  SOLMEK_MODULE_FORWARD(PdfModule, name, result, params)
#include "report/modules/pdf_functions.inc"
#undef SOLMEK_MODULE_FUNCTION

}  // namespace solmek
