// The PDF outputs of the solmek program: load the PDF module on first use.
#include <memory>
#include <string>
#include <utility>

#include "report/modules/module_tables.h"
#include "report/pdf/pdf_output.h"

namespace solmek {
namespace {

const PdfModule& Module() {
  // The load runs inside the initialiser of a function-local static, so it happens once even when
  // several threads arrive together. If LoadModuleTable throws ModuleError, the static stays
  // uninitialised and the next call tries the load again.
  static const PdfModule& module = LoadModuleTable<PdfModule>(kPdfModuleSpec);
  return module;
}

}  // namespace

std::unique_ptr<ReportOutput> MakePdfOutput(int pageLength, PaperSize paper, PdfDelivery deliver,
                                            const std::string& name) {
  // Parameters taken by value are moved on into the table's function, which also takes them by
  // value; the reference `name` only has to live until the call returns.
  return Module().makePdfOutput(pageLength, std::move(paper), std::move(deliver), name);
}

std::unique_ptr<ReportOutput> OpenPdfFileOutput(const std::string& path, int pageLength,
                                                PaperSize paper) {
  return Module().openPdfFileOutput(path, pageLength, std::move(paper));
}

std::unique_ptr<ReportOutput> OpenPdfPrinterOutput(const std::string& jobTitle,
                                                   const std::string& printerName, int pageLength,
                                                   PaperSize paper) {
  return Module().openPdfPrinterOutput(jobTitle, printerName, pageLength, std::move(paper));
}

}  // namespace solmek
