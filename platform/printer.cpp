// The printer on libcups: the default destination's status and the jobs sent to it.
#include "platform/printer.h"

#include <cups/cups.h>
#include <strings.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace solmek {
namespace {

// How long the job's own connection may take to reach the scheduler.
constexpr int kConnectMilliseconds = 30000;

/// The reason libcups gives for the failed request, else `fallback` (a text of CUPS or of
/// the system): after a failure on the connection itself the last request may well have
/// succeeded.
std::string LastError(const char* fallback) {
  const char* why = cupsLastErrorString();
  if (cupsLastError() > IPP_STATUS_OK_CONFLICTING && why != nullptr && *why != '\0') return why;
  return fallback;
}

/// The destination named in the environment, read as libcups reads it: LPDEST, else PRINTER
/// unless it is "lp"; empty when the choice is left to lpoptions or the server.
std::string NamedInEnvironment() {
  const char* name = std::getenv("LPDEST");
  if (name == nullptr) {
    name = std::getenv("PRINTER");
    if (name != nullptr && std::strcmp(name, "lp") == 0) name = nullptr;
  }
  return name == nullptr ? std::string() : std::string(name);
}

/// A connection to the scheduler the default destination comes from (CUPS_SERVER, the client
/// configuration or the local one); null with the reason when it cannot be reached. (libcups
/// leaves no useful system error behind a failed connection.)
http_t* ConnectToScheduler(std::string& error) {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              kConnectMilliseconds, nullptr);
  if (http == nullptr) error = std::string("no CUPS scheduler at ") + cupsServer();
  return http;
}

/// The default destination as libcups chooses it; null with the reason when there is none.
/// libcups's reason for a destination that does not exist says which variable named it but
/// not the name, so the name goes in front; without a scheduler libcups only says there is
/// no default destination, so the scheduler that cannot be reached is named instead.
cups_dest_t* DefaultDestination(std::string& error) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (dest == nullptr) {
    bool notFound = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
    error = LastError(ippErrorString(cupsLastError()));
    std::string named = NamedInEnvironment();
    if (notFound && !named.empty()) error = named + ": " + error;
    if (http_t* http = ConnectToScheduler(error); http != nullptr) httpClose(http);
  }
  return dest;
}

std::string Option(const cups_dest_t* dest, const char* name) {
  const char* value = cupsGetOption(name, dest->num_options, dest->options);
  return value == nullptr ? std::string() : std::string(value);
}

class CupsPrintJob final : public PrintJob {
 public:
  CupsPrintJob(cups_dest_t* dest, http_t* http, cups_dinfo_t* info, int jobId, JobFormat format)
      : dest_(dest), http_(http), info_(info), jobId_(jobId), format_(format), queue_(dest->name) {}

  ~CupsPrintJob() override {
    if (!finished_) Abandon();
    if (info_ != nullptr) cupsFreeDestInfo(info_);
    if (http_ != nullptr) httpClose(http_);
    cupsFreeDests(1, dest_);
  }

  bool Write(std::string_view bytes, std::string& error) override {
    if (bytes.empty()) return true;
    if (!documentOpen_) {
      // One document per job, sent in pieces as the report is written.
      http_status_t s = cupsStartDestDocument(
          http_, dest_, info_, jobId_, "report",
          format_ == JobFormat::kPdf ? CUPS_FORMAT_PDF : CUPS_FORMAT_RAW, 0, nullptr, 1);
      if (s != HTTP_STATUS_CONTINUE) {
        error = LastError(httpStatus(s));
        return false;
      }
      documentOpen_ = true;
    }
    http_status_t s = cupsWriteRequestData(http_, bytes.data(), bytes.size());
    if (s != HTTP_STATUS_CONTINUE) {
      error = LastError(httpStatus(s));
      return false;
    }
    return true;
  }

  bool Finish(std::string& error) override {
    if (finished_) return true;
    if (!documentOpen_) {
      // An empty report: a job without a document would wait in the queue for nothing.
      Abandon();
      finished_ = true;
      return true;
    }
    ipp_status_t s = cupsFinishDestDocument(http_, dest_, info_);
    finished_ = true;
    documentOpen_ = false;
    if (s > IPP_STATUS_OK_CONFLICTING) {
      error = LastError(ippErrorString(s));
      return false;
    }
    return true;
  }

  const std::string& Queue() const override { return queue_; }
  int Id() const override { return dropped_ ? 0 : jobId_; }

 private:
  // Drops the job: a document half sent is cut off with the connection, then the job is
  // cancelled on a connection of its own.
  void Abandon() {
    if (http_ != nullptr) {
      httpClose(http_);
      http_ = nullptr;
    }
    cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest_, jobId_);
    dropped_ = true;
  }

  cups_dest_t* dest_;
  http_t* http_;
  cups_dinfo_t* info_;
  int jobId_;
  JobFormat format_;
  std::string queue_;
  bool documentOpen_ = false;
  bool dropped_ = false;
  bool finished_ = false;
};

}  // namespace

PrinterStatus QueryDefaultPrinter() {
  PrinterStatus status;
  cups_dest_t* dest = DefaultDestination(status.error);
  if (dest == nullptr) return status;
  status.exists = true;
  status.name = dest->name;
  status.stopped = Option(dest, "printer-state") == std::to_string(IPP_PSTATE_STOPPED);
  status.acceptingJobs = Option(dest, "printer-is-accepting-jobs") == "true";
  // Queues set up without a driver report this make and model and have no PPD.
  std::string model = Option(dest, "printer-make-and-model");
  status.raw = model.empty() || strcasecmp(model.c_str(), "Local Raw Printer") == 0 ||
               strcasecmp(model.c_str(), "raw") == 0;
  cupsFreeDests(1, dest);
  return status;
}

bool PrinterReady() { return QueryDefaultPrinter().Ready(); }

std::unique_ptr<PrintJob> StartPrintJob(const std::string& title, std::string& error,
                                        JobFormat format) {
  cups_dest_t* dest = DefaultDestination(error);
  if (dest == nullptr) return nullptr;
  // The job's own connection to the scheduler, so that a job left half sent can be cancelled
  // on the default connection.
  http_t* http = ConnectToScheduler(error);
  if (http == nullptr) {
    cupsFreeDests(1, dest);
    return nullptr;
  }
  cups_dinfo_t* info = cupsCopyDestInfo(http, dest);
  if (info == nullptr) {
    error = LastError(ippErrorString(cupsLastError()));
    httpClose(http);
    cupsFreeDests(1, dest);
    return nullptr;
  }
  int jobId = 0;
  ipp_status_t s = cupsCreateDestJob(http, dest, info, &jobId, title.c_str(), 0, nullptr);
  if (s > IPP_STATUS_OK_CONFLICTING || jobId == 0) {
    error = LastError(ippErrorString(s));
    cupsFreeDestInfo(info);
    httpClose(http);
    cupsFreeDests(1, dest);
    return nullptr;
  }
  return std::make_unique<CupsPrintJob>(dest, http, info, jobId, format);
}

}  // namespace solmek
