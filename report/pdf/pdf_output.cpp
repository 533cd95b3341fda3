// The PDF output: the whole report is collected, then rendered and delivered at the end.
#include "report/pdf/pdf_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/cp437.h"
#include "platform/output_file.h"
#include "platform/printer.h"
#include "platform/text.h"
#include "report/pdf/pdf_report.h"

namespace solmek {
namespace {

class PdfOutput final : public ReportOutput {
 public:
  PdfOutput(int pageLength, PaperSize paper, PdfDelivery deliver, std::string name)
      : pageLength_(pageLength),
        paper_(std::move(paper)),
        deliver_(std::move(deliver)),
        name_(std::move(name)) {}

  // The PDF gets the report's characters themselves; bytes written as they are (line ends,
  // form feeds) are CP437.
  void Write(std::string_view bytes) override {
    if (!closed_) bytes_.append(Cp437TextToUtf8(bytes));
  }
  void WriteText(std::string_view text) override {
    if (!closed_) bytes_.append(text);
  }

  bool Close() override {
    if (closed_) return error_.empty();
    closed_ = true;
    PdfRendering rendering = RenderReportPdf(bytes_, pageLength_, paper_, ReportEncoding::kUtf8);
    if (!rendering.error.empty()) {
      error_ = name_.empty() ? rendering.error : name_ + ": " + rendering.error;
    } else if (!deliver_(rendering.pdf, error_) && error_.empty()) {
      error_ = "PDF: not delivered";
    }
    return error_.empty();
  }

  const std::string& Error() const override { return error_; }

 private:
  int pageLength_;
  PaperSize paper_;
  PdfDelivery deliver_;
  std::string name_;
  std::string bytes_;
  std::string error_;
  bool closed_ = false;
};

// The file opened at once; the PDF goes into it when the output closes, and replaces the
// earlier file only when it is complete.
class PdfFile {
 public:
  PdfFile(std::unique_ptr<ReportFile> file, std::string path)
      : file_(std::move(file)), path_(std::move(path)) {}

  bool Write(const std::string& pdf, std::string& error) {
    int err = 0;
    bool ok = file_ != nullptr && file_->Write(pdf, err) && file_->Commit(err);
    file_.reset();
    if (!ok) error = path_ + ": " + std::strerror(err == 0 ? EIO : err);
    return ok;
  }

 private:
  std::unique_ptr<ReportFile> file_;
  std::string path_;
};

// An output whose file could not be created.
class FailedOutput final : public ReportOutput {
 public:
  explicit FailedOutput(std::string error) : error_(std::move(error)) {}
  void Write(std::string_view) override {}
  bool Close() override { return false; }
  const std::string& Error() const override { return error_; }

 private:
  std::string error_;
};

// The PDF print job: the PDF output, and the job it handed to the printer.
class PdfPrinterOutput final : public ReportOutput {
 public:
  PdfPrinterOutput(std::unique_ptr<ReportOutput> pdf,
                   std::shared_ptr<std::optional<PrintedJob>> printed)
      : pdf_(std::move(pdf)), printed_(std::move(printed)) {}
  void Write(std::string_view bytes) override { pdf_->Write(bytes); }
  void WriteText(std::string_view text) override { pdf_->WriteText(text); }
  bool Close() override { return pdf_->Close(); }
  const std::string& Error() const override { return pdf_->Error(); }
  std::optional<PrintedJob> Printed() const override { return *printed_; }

 private:
  std::unique_ptr<ReportOutput> pdf_;
  std::shared_ptr<std::optional<PrintedJob>> printed_;
};

}  // namespace

std::unique_ptr<ReportOutput> MakePdfOutput(int pageLength, PaperSize paper, PdfDelivery deliver,
                                            const std::string& name) {
  return std::make_unique<PdfOutput>(pageLength, std::move(paper), std::move(deliver), name);
}

std::unique_ptr<ReportOutput> OpenPdfFileOutput(const std::string& path, int pageLength,
                                                PaperSize paper) {
  int err = 0;
  std::unique_ptr<ReportFile> f = ReportFile::Open(path, err);
  if (f == nullptr) return std::make_unique<FailedOutput>(path + ": " + std::strerror(err));
  auto file = std::make_shared<PdfFile>(std::move(f), path);
  return MakePdfOutput(
      pageLength, std::move(paper),
      [file](const std::string& pdf, std::string& error) { return file->Write(pdf, error); }, path);
}

std::unique_ptr<ReportOutput> OpenPdfPrinterOutput(const std::string& jobTitle,
                                                   const std::string& printerName, int pageLength,
                                                   PaperSize paper) {
  // The job is created only when the PDF is ready; the delivery leaves its queue and id here.
  auto printed = std::make_shared<std::optional<PrintedJob>>();
  std::unique_ptr<ReportOutput> output = MakePdfOutput(
      pageLength, std::move(paper),
      [jobTitle, printerName, printed](const std::string& pdf, std::string& error) {
        std::unique_ptr<PrintJob> job = StartPrintJob(jobTitle, error, JobFormat::kPdf);
        bool sent = job != nullptr && job->Write(pdf, error) && job->Finish(error);
        if (!sent) error = printerName + ": " + error;
        if (sent && job->Id() != 0) *printed = PrintedJob{job->Queue(), job->Id()};
        return sent;
      },
      printerName);
  return std::make_unique<PdfPrinterOutput>(std::move(output), std::move(printed));
}

bool IsPdfFileName(std::string_view path) {
  constexpr std::string_view kExtension = ".PDF";
  return path.size() >= kExtension.size() &&
         UpperCase(path.substr(path.size() - kExtension.size())) == kExtension;
}

}  // namespace solmek
