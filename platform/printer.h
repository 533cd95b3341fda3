// The printer "LPT1": the default CUPS destination, its status, and raw print jobs to it.
//
// The solmek program and the PDF module reach these functions through the printer module
// (solmek-printer.so, its list report/modules/printer_functions.inc).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace solmek {

/// What CUPS says about the default destination, chosen as every CUPS client chooses it:
/// LPDEST, then PRINTER, then the lpoptions files, then the server's default.
struct PrinterStatus {
  bool exists = false;
  bool stopped = false;
  bool acceptingJobs = false;
  /// A queue without a driver: the bytes of a job reach the device unchanged.
  bool raw = false;
  std::string name;
  /// Why no destination was found, naming the destination asked for when LPDEST or PRINTER
  /// named one that does not exist; empty when one was found.
  std::string error;

  /// Ready to print now: the queue exists, is not stopped and takes jobs.
  bool Ready() const { return exists && !stopped && acceptingJobs; }
  bool IsRawQueue() const { return exists && raw; }
};

/// Asks the CUPS server about the default destination.
PrinterStatus QueryDefaultPrinter();

/// True when the default destination exists, is not stopped and accepts jobs.
bool PrinterReady();

/// What a job's document is: raw bytes for the device, or a PDF that CUPS converts for the
/// printer's driver.
enum class JobFormat { kRaw, kPdf };

/// One job on the default destination: its bytes reach the queue
/// exactly as written. Nothing is sent for a job that got no bytes.
class PrintJob {
 public:
  virtual ~PrintJob() = default;
  /// Appends bytes to the job's one document; false with the reason in `error` when the
  /// server refused them.
  virtual bool Write(std::string_view bytes, std::string& error) = 0;
  /// Ends the document and hands the job to the scheduler; false with the reason.
  virtual bool Finish(std::string& error) = 0;
  /// The queue the job is on: the destination's name.
  virtual const std::string& Queue() const = 0;
  /// The id the scheduler gave the job; 0 once the job was dropped (cancelled, or an empty
  /// one that Finish did not send).
  virtual int Id() const = 0;
};

/// Creates the job on the default destination; none, with the reason in `error`, when there
/// is no destination or it refuses the job. A job dropped without Finish is cancelled.
std::unique_ptr<PrintJob> StartPrintJob(const std::string& title, std::string& error,
                                        JobFormat format = JobFormat::kRaw);

}  // namespace solmek
