// A report output that collects the report and hands it on as one PDF when it is closed.
//
// The solmek program reaches the three outputs through the PDF module (solmek-pdf.so, its list
// report/modules/pdf_functions.inc); IsPdfFileName stays in the program.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "report/output/report_output.h"
#include "report/pdf/paper_size.h"

namespace solmek {

/// Takes a finished PDF somewhere (a file, a print job); false with the reason on failure.
using PdfDelivery = std::function<bool(const std::string& pdf, std::string& error)>;

/// Collects the report's bytes; `Close()` renders them (RenderReportPdf) and delivers the PDF.
/// A failed rendering is reported after `name` and ": " when a name is given.
std::unique_ptr<ReportOutput> MakePdfOutput(int pageLength, PaperSize paper, PdfDelivery deliver,
                                            const std::string& name = "");

/// The PDF disk file, opened at once so that a bad name fails before the report is built
/// (ReportFile: a regular file is replaced only by the complete PDF); the PDF is written on
/// `Close()`. Errors name `path` and the reason.
std::unique_ptr<ReportOutput> OpenPdfFileOutput(const std::string& path, int pageLength,
                                                PaperSize paper);

/// A print job that takes the report as PDF, sent to the default printer when the output is
/// closed; then Printed() names the queue and the job. Errors name `printerName` and the
/// reason.
std::unique_ptr<ReportOutput> OpenPdfPrinterOutput(const std::string& jobTitle,
                                                   const std::string& printerName, int pageLength,
                                                   PaperSize paper);

/// Whether a report file name asks for PDF: it ends with ".pdf" in any case.
bool IsPdfFileName(std::string_view path);

}  // namespace solmek
