// The PDF output: the report is kept in a spool file while it is written, then rendered page
// by page straight into its destination, so that memory stays that of one page.
#include "report/pdf/pdf_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/cp437.h"
#include "platform/output_file.h"
#include "platform/printer.h"
#include "platform/text.h"
#include "report/pdf/pdf_report.h"

namespace solmek {
namespace {

// How much of the spool is read at a time when the pages are read back.
constexpr size_t kSpoolReadSize = 64 * 1024;

/// Where the PDF goes: opened when the rendering begins, its bytes in pieces, then ended.
class PdfDestination {
 public:
  virtual ~PdfDestination() = default;
  virtual bool Begin(std::string& error) = 0;
  virtual bool Write(std::string_view bytes, std::string& error) = 0;
  virtual bool End(std::string& error) = 0;
};

/// The report text of the PDF, kept in an unnamed temporary file until it is rendered.
class Spool {
 public:
  Spool() : file_(OpenUnnamed()) {
    if (file_ == nullptr) err_ = errno == 0 ? EIO : errno;
  }
  ~Spool() {
    if (file_ != nullptr) fclose(file_);
  }
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  void Append(std::string_view text) {
    if (file_ == nullptr || err_ != 0) return;
    if (fwrite(text.data(), 1, text.size(), file_) != text.size()) err_ = errno == 0 ? EIO : errno;
  }

  /// Calls `take` with each page's bytes (without its form feed) in order, and whether the page
  /// was ended by a form feed; false with the error number when the spool failed.
  template <typename Take>
  bool ForEachPage(Take take) {
    if (file_ == nullptr || err_ != 0) return false;
    if (fflush(file_) != 0 || fseek(file_, 0, SEEK_SET) != 0) {
      err_ = errno;
      return false;
    }
    std::string page;
    std::string chunk(kSpoolReadSize, '\0');
    size_t n = 0;
    while ((n = fread(chunk.data(), 1, chunk.size(), file_)) > 0) {
      std::string_view part(chunk.data(), n);
      for (size_t ff = part.find('\f'); ff != std::string_view::npos; ff = part.find('\f')) {
        page.append(part.substr(0, ff));
        take(std::string_view(page), true);
        page.clear();
        part.remove_prefix(ff + 1);
      }
      page.append(part);
    }
    if (ferror(file_)) {
      err_ = errno == 0 ? EIO : errno;
      return false;
    }
    take(std::string_view(page), false);
    return true;
  }

  int Error() const { return err_; }

 private:
  // A file without a name in TMPDIR (else /tmp): it goes when it is closed, whatever happens.
  static FILE* OpenUnnamed() {
    const char* dir = std::getenv("TMPDIR");
    std::string folder = dir != nullptr && *dir != '\0' ? dir : "/tmp";
    int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
      // A file system without unnamed files: a named one, removed at once.
      std::string pattern = folder + "/solmek-pdf-XXXXXX";
      fd = mkostemp(pattern.data(), O_CLOEXEC);
      if (fd >= 0) unlink(pattern.c_str());
    }
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, "w+");
    if (file == nullptr) close(fd);
    return file;
  }

  FILE* file_;
  int err_ = 0;
};

class PdfOutput final : public ReportOutput {
 public:
  PdfOutput(int pageLength, PaperSize paper, std::unique_ptr<PdfDestination> destination,
            std::string name)
      : pageLength_(pageLength),
        paper_(std::move(paper)),
        destination_(std::move(destination)),
        name_(std::move(name)) {}

  // The PDF gets the report's characters themselves; bytes written as they are (line ends,
  // form feeds) are CP437.
  void Write(std::string_view bytes) override {
    if (!closed_) spool_.Append(Cp437TextToUtf8(bytes));
  }
  void WriteText(std::string_view text) override {
    if (!closed_) spool_.Append(text);
  }

  bool Close() override {
    if (closed_) return error_.empty();
    closed_ = true;
    std::string error = Render();
    if (!error.empty()) error_ = error;
    destination_.reset();  // a destination not ended is dropped: nothing half delivered
    return error_.empty();
  }

  const std::string& Error() const override { return error_; }

 private:
  // The pages read back twice: once for the grid they need, once to draw them.
  std::string Render() {
    PdfGridNeeds needs;
    bool any = false;
    bool read = spool_.ForEachPage([&](std::string_view bytes, bool ended) {
      ReportPage page = SplitReportPage(bytes);
      if (!ended && !PageHasInk(page)) return;
      any = true;
      ShowAsGlyphs(page, ReportEncoding::kUtf8);
      needs.Add(page);
    });
    if (!read) return SpoolError();
    PdfGeometry g = GridFor(needs, pageLength_, paper_);
    std::string error;
    std::unique_ptr<PdfPageRenderer> renderer = PdfPageRenderer::Create(
        g, paper_,
        [this](std::string_view bytes, std::string& why) {
          return destination_->Write(bytes, why);
        },
        error);
    if (renderer == nullptr) return Named(error);
    if (!destination_->Begin(error)) return error;
    if (!any) renderer->RenderPage(ReportPage{});  // a report without pages: one empty page
    read = spool_.ForEachPage([&](std::string_view bytes, bool ended) {
      ReportPage page = SplitReportPage(bytes);
      if (!ended && !PageHasInk(page)) return;
      ShowAsGlyphs(page, ReportEncoding::kUtf8);
      renderer->RenderPage(page);
    });
    error = renderer->Finish();
    if (!read) return SpoolError();
    if (!error.empty()) return error.starts_with("PDF: ") ? Named(error) : error;
    if (!destination_->End(error)) return error.empty() ? "PDF: not delivered" : error;
    return "";
  }

  std::string Named(const std::string& error) const {
    return name_.empty() ? error : name_ + ": " + error;
  }

  std::string SpoolError() const {
    return Named(std::string("PDF: the report's pages could not be kept: ") +
                 std::strerror(spool_.Error() == 0 ? EIO : spool_.Error()));
  }

  int pageLength_;
  PaperSize paper_;
  std::unique_ptr<PdfDestination> destination_;
  std::string name_;
  Spool spool_;
  std::string error_;
  bool closed_ = false;
};

// The whole PDF handed to a delivery at the end.
class DeliveredPdf final : public PdfDestination {
 public:
  explicit DeliveredPdf(PdfDelivery deliver) : deliver_(std::move(deliver)) {}
  bool Begin(std::string&) override { return true; }
  bool Write(std::string_view bytes, std::string&) override {
    pdf_.append(bytes);
    return true;
  }
  bool End(std::string& error) override { return deliver_(pdf_, error); }

 private:
  PdfDelivery deliver_;
  std::string pdf_;
};

// The PDF file, opened at once; the PDF goes into it as it is rendered and replaces the
// earlier file only when it is complete.
class PdfFile final : public PdfDestination {
 public:
  PdfFile(std::unique_ptr<ReportFile> file, std::string path)
      : file_(std::move(file)), path_(std::move(path)) {}
  bool Begin(std::string&) override { return true; }
  bool Write(std::string_view bytes, std::string& error) override {
    int err = 0;
    return file_->Write(bytes, err) || Fail(err, error);
  }
  bool End(std::string& error) override {
    int err = 0;
    return file_->Commit(err) || Fail(err, error);
  }

 private:
  bool Fail(int err, std::string& error) const {
    error = path_ + ": " + std::strerror(err == 0 ? EIO : err);
    return false;
  }

  std::unique_ptr<ReportFile> file_;
  std::string path_;
};

// The PDF print job, created when the rendering begins; the job is dropped (cancelled) unless
// it is ended.
class PdfJob final : public PdfDestination {
 public:
  PdfJob(std::string title, std::string printerName,
         std::shared_ptr<std::optional<PrintedJob>> printed)
      : title_(std::move(title)),
        printerName_(std::move(printerName)),
        printed_(std::move(printed)) {}
  bool Begin(std::string& error) override {
    job_ = StartPrintJob(title_, error, JobFormat::kPdf);
    return job_ != nullptr || Fail(error);
  }
  bool Write(std::string_view bytes, std::string& error) override {
    return job_->Write(bytes, error) || Fail(error);
  }
  bool End(std::string& error) override {
    if (!job_->Finish(error)) return Fail(error);
    if (job_->Id() != 0) *printed_ = PrintedJob{job_->Queue(), job_->Id()};
    return true;
  }

 private:
  bool Fail(std::string& error) const {
    error = printerName_ + ": " + error;
    return false;
  }

  std::string title_;
  std::string printerName_;
  std::shared_ptr<std::optional<PrintedJob>> printed_;
  std::unique_ptr<PrintJob> job_;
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
  return std::make_unique<PdfOutput>(pageLength, std::move(paper),
                                     std::make_unique<DeliveredPdf>(std::move(deliver)), name);
}

std::unique_ptr<ReportOutput> OpenPdfFileOutput(const std::string& path, int pageLength,
                                                PaperSize paper) {
  int err = 0;
  std::unique_ptr<ReportFile> f = ReportFile::Open(path, err);
  if (f == nullptr) return std::make_unique<FailedOutput>(path + ": " + std::strerror(err));
  return std::make_unique<PdfOutput>(pageLength, std::move(paper),
                                     std::make_unique<PdfFile>(std::move(f), path), path);
}

std::unique_ptr<ReportOutput> OpenPdfPrinterOutput(const std::string& jobTitle,
                                                   const std::string& printerName, int pageLength,
                                                   PaperSize paper) {
  // The job is created only when the rendering begins; it leaves its queue and id here.
  auto printed = std::make_shared<std::optional<PrintedJob>>();
  auto output = std::make_unique<PdfOutput>(
      pageLength, std::move(paper), std::make_unique<PdfJob>(jobTitle, printerName, printed),
      printerName);
  return std::make_unique<PdfPrinterOutput>(std::move(output), std::move(printed));
}

}  // namespace solmek
