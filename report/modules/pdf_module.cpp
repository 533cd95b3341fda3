// The entry point of the PDF module: its table, made from pdf_functions.inc.
#include "report/modules/module_entry.h"

extern "C" const solmek::ModuleHeader* solmek_pdf_module() {
  using namespace solmek;
#define SOLMEK_MODULE_FUNCTION SOLMEK_MODULE_ENTRY
  static const PdfModule table{
      HeaderOf<PdfModule>(),
#include "report/modules/pdf_functions.inc"
  };
#undef SOLMEK_MODULE_FUNCTION
  return &table;
}
