// The printer output: a ReportOutput over one raw print job.
#include "report/output/printer_output.h"

#include "common/messages.h"
#include "platform/printer.h"

namespace solmek {
namespace {

// Sends the report's bytes unchanged to one print job and keeps the first failure in error_. Once
// that is set, Write drops further bytes and Close skips Finish. Printed has a value only after a
// Close that finished the job.
class PrinterOutput final : public ReportOutput {
 public:
  PrinterOutput(std::unique_ptr<PrintJob> job, std::string error)
      : job_(std::move(job)), error_(std::move(error)) {}

  void Write(std::string_view bytes) override {
    if (job_ == nullptr || !error_.empty()) return;
    std::string why;
    if (!job_->Write(bytes, why)) Fail(why);
  }

  bool Close() override {
    if (job_ != nullptr) {
      std::string why;
      // After a failed write the job is dropped (cancelled), not printed half.
      if (error_.empty() && !job_->Finish(why)) Fail(why);
      // Queue and id are read before the reset below destroys the job. An id of 0 leaves printed_
      // empty, yet Close still returns true.
      if (error_.empty() && job_->Id() != 0) printed_ = PrintedJob{job_->Queue(), job_->Id()};
      // With the job gone, a second Close only repeats the first result.
      job_.reset();
    }
    return error_.empty();
  }

  const std::string& Error() const override { return error_; }
  std::optional<PrintedJob> Printed() const override { return printed_; }

 private:
  void Fail(const std::string& why) { error_ = std::string(msg::kPrinterName) + ": " + why; }

  std::unique_ptr<PrintJob> job_;
  std::string error_;
  std::optional<PrintedJob> printed_;
};

}  // namespace

std::unique_ptr<ReportOutput> OpenPrinterOutput(const std::string& jobTitle) {
  std::string why;
  std::unique_ptr<PrintJob> job = StartPrintJob(jobTitle, why);
  std::string error;
  // The prefix keeps the error non-empty even when `why` is empty.
  if (job == nullptr) error = std::string(msg::kPrinterName) + ": " + why;
  return std::make_unique<PrinterOutput>(std::move(job), std::move(error));
}

}  // namespace solmek
