// The entry point of the PDF module.
#include "report/modules/module_tables.h"
#include "report/pdf/pdf_output.h"

extern "C" const solmek::ModuleHeader* solmek_pdf_module() {
  // The function pointers stand in the order of PdfModule's members, after the header. The table
  // is static because the caller keeps a reference to it.
  static const solmek::PdfModule table{solmek::HeaderOf<solmek::PdfModule>(),
                                       &solmek::MakePdfOutput, &solmek::OpenPdfFileOutput,
                                       &solmek::OpenPdfPrinterOutput};
  return &table;
}
