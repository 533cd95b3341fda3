// The printer on libcups: the default destination's status and the jobs sent to it.
#include "platform/printer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace solmek {
namespace {

// How long any one request may wait for the scheduler (connecting, sending, the answer) before
// the run gives up on it: a scheduler that is stopped or hangs never answers.
constexpr double kDefaultTimeoutSeconds = 30;

/// The bound on each request: SOLMEK_PRINTER_TIMEOUT (seconds, above 0) when set, else 30 s.
double TimeoutSeconds() {
  const char* text = std::getenv("SOLMEK_PRINTER_TIMEOUT");
  if (text != nullptr) {
    char* end = nullptr;
    double seconds = std::strtod(text, &end);
    if (end != text && *end == '\0' && seconds > 0 && seconds <= 86400) return seconds;
  }
  return kDefaultTimeoutSeconds;
}

/// One connection to the scheduler whose every wait is bounded by TimeoutSeconds(); whether
/// a wait ran out is kept, since libcups itself does not say so.
struct Connection {
  http_t* http = nullptr;
  bool timedOut = false;
};

int GiveUp(http_t* /*http*/, void* data) {
  static_cast<Connection*>(data)->timedOut = true;
  return 0;  // stop waiting
}

/// Why a connection to `host` (a socket path or a host name) on `port` cannot be made: the
/// system's reason from a connection tried here (libcups leaves no useful one behind).
std::string WhyNoConnection(const std::string& host, int port, int milliseconds) {
  auto connectWithin = [milliseconds](int fd, const sockaddr* address, socklen_t length) {
    int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    if (connect(fd, address, length) == 0) return 0;
    if (errno != EINPROGRESS && errno != EAGAIN) return errno;
    pollfd p{fd, POLLOUT, 0};
    int ready = poll(&p, 1, milliseconds);
    if (ready == 0) return ETIMEDOUT;
    if (ready < 0) return errno;
    int err = 0;
    socklen_t size = sizeof err;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &size);
    return err;
  };
  int err = 0;
  if (host.starts_with("/")) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (host.size() >= sizeof address.sun_path) return std::strerror(ENAMETOOLONG);
    std::memcpy(address.sun_path, host.c_str(), host.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::strerror(errno);
    err = connectWithin(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    close(fd);
  } else {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int status = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (status != 0) return gai_strerror(status);
    err = ECONNREFUSED;
    for (addrinfo* a = found; a != nullptr && err != 0; a = a->ai_next) {
      int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
      if (fd < 0) continue;
      err = connectWithin(fd, a->ai_addr, a->ai_addrlen);
      close(fd);
    }
    freeaddrinfo(found);
  }
  // It answers now: it did not a moment ago, or did not speak to us.
  return err == 0 ? std::string("no answer") : std::string(std::strerror(err));
}

/// The reason a request on `c` failed when the connection itself failed (no answer within
/// the bound, the scheduler gone, the connection refused), naming the scheduler; empty when
/// the connection is sound and the scheduler answered.
std::string ConnectionFailure(const Connection& c) {
  int err = c.timedOut ? ETIMEDOUT : (c.http == nullptr ? 0 : httpError(c.http));
  if (err == 0) return "";
  std::string failure = std::string("CUPS scheduler at ") + cupsServer() + ": ";
  // libcups reconnects a broken connection on its own and says "host is down" whatever kept
  // it from reconnecting: the reason is asked of the system here.
  if (err == EHOSTDOWN) {
    return failure +
           WhyNoConnection(cupsServer(), ippPort(), static_cast<int>(TimeoutSeconds() * 1000));
  }
  return failure + std::strerror(err);
}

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
/// configuration or the local one), every wait on it bounded; false with the reason, the
/// system's, when it cannot be reached.
bool ConnectToScheduler(Connection& c, std::string& error) {
  const double seconds = TimeoutSeconds();
  const int milliseconds = static_cast<int>(seconds * 1000);
  c.timedOut = false;
  c.http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                        milliseconds, nullptr);
  if (c.http == nullptr) {
    error = std::string("no CUPS scheduler at ") + cupsServer() + ": " +
            WhyNoConnection(cupsServer(), ippPort(), milliseconds);
    return false;
  }
  httpSetTimeout(c.http, seconds, GiveUp, &c);
  return true;
}

/// The default destination as libcups chooses it, asked on `c`; null with the reason when
/// there is none. libcups's reason for a destination that does not exist says which variable
/// named it but not the name, so the name goes in front; a failed connection is named as such.
cups_dest_t* DefaultDestination(Connection& c, std::string& error) {
  cups_dest_t* dest = cupsGetNamedDest(c.http, nullptr, nullptr);
  if (dest == nullptr) {
    error = ConnectionFailure(c);
    if (!error.empty()) return nullptr;
    bool notFound = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
    error = LastError(ippErrorString(cupsLastError()));
    std::string named = NamedInEnvironment();
    if (notFound && !named.empty()) error = named + ": " + error;
  }
  return dest;
}

/// The reason of a failed request on `c`: the connection's when it failed, else libcups's,
/// else `fallback`.
std::string RequestError(const Connection& c, const char* fallback) {
  std::string failure = ConnectionFailure(c);
  return failure.empty() ? LastError(fallback) : failure;
}

std::string Option(const cups_dest_t* dest, const char* name) {
  const char* value = cupsGetOption(name, dest->num_options, dest->options);
  return value == nullptr ? std::string() : std::string(value);
}

class CupsPrintJob final : public PrintJob {
 public:
  CupsPrintJob(cups_dest_t* dest, std::unique_ptr<Connection> connection, cups_dinfo_t* info,
               int jobId, JobFormat format)
      : dest_(dest),
        c_(std::move(connection)),
        info_(info),
        jobId_(jobId),
        format_(format),
        queue_(dest->name) {}

  ~CupsPrintJob() override {
    if (!finished_) Abandon();
    if (info_ != nullptr) cupsFreeDestInfo(info_);
    if (c_->http != nullptr) httpClose(c_->http);
    cupsFreeDests(1, dest_);
  }

  bool Write(std::string_view bytes, std::string& error) override {
    if (bytes.empty()) return true;
    if (!documentOpen_) {
      // One document per job, sent in pieces as the report is written.
      http_status_t s = cupsStartDestDocument(
          c_->http, dest_, info_, jobId_, "report",
          format_ == JobFormat::kPdf ? CUPS_FORMAT_PDF : CUPS_FORMAT_RAW, 0, nullptr, 1);
      if (s != HTTP_STATUS_CONTINUE) {
        error = RequestError(*c_, httpStatus(s));
        return false;
      }
      documentOpen_ = true;
    }
    http_status_t s = cupsWriteRequestData(c_->http, bytes.data(), bytes.size());
    if (s != HTTP_STATUS_CONTINUE) {
      error = RequestError(*c_, httpStatus(s));
      return false;
    }
    // libcups drops a failed flush of its buffer and answers as if all went well: the
    // connection says whether it did.
    error = ConnectionFailure(*c_);
    return error.empty();
  }

  bool Finish(std::string& error) override {
    if (finished_) return true;
    if (!documentOpen_) {
      // An empty report: a job without a document would wait in the queue for nothing.
      Abandon();
      finished_ = true;
      return true;
    }
    ipp_status_t s = cupsFinishDestDocument(c_->http, dest_, info_);
    finished_ = true;
    documentOpen_ = false;
    if (s > IPP_STATUS_OK_CONFLICTING) {
      error = RequestError(*c_, ippErrorString(s));
      return false;
    }
    return true;
  }

  const std::string& Queue() const override { return queue_; }
  int Id() const override { return dropped_ ? 0 : jobId_; }

 private:
  // Drops the job: a document half sent is cut off with the connection, then the job is
  // cancelled on a connection of its own. A scheduler that did not answer in time is not
  // asked again: the run would wait once more for nothing.
  void Abandon() {
    const bool answers = !c_->timedOut;
    if (c_->http != nullptr) {
      httpClose(c_->http);
      c_->http = nullptr;
    }
    dropped_ = true;
    if (!answers) return;
    Connection cancel;
    std::string ignored;
    if (ConnectToScheduler(cancel, ignored)) {
      cupsCancelDestJob(cancel.http, dest_, jobId_);
      httpClose(cancel.http);
    }
  }

  cups_dest_t* dest_;
  std::unique_ptr<Connection> c_;  // the callback of its waits holds its address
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
  Connection c;
  if (!ConnectToScheduler(c, status.error)) return status;
  cups_dest_t* dest = DefaultDestination(c, status.error);
  httpClose(c.http);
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
  // The job's own connection to the scheduler, so that a job left half sent can be cancelled
  // on another one.
  auto c = std::make_unique<Connection>();
  if (!ConnectToScheduler(*c, error)) return nullptr;
  cups_dest_t* dest = DefaultDestination(*c, error);
  if (dest == nullptr) {
    httpClose(c->http);
    return nullptr;
  }
  cups_dinfo_t* info = cupsCopyDestInfo(c->http, dest);
  if (info == nullptr) {
    error = RequestError(*c, ippErrorString(cupsLastError()));
    httpClose(c->http);
    cupsFreeDests(1, dest);
    return nullptr;
  }
  int jobId = 0;
  ipp_status_t s = cupsCreateDestJob(c->http, dest, info, &jobId, title.c_str(), 0, nullptr);
  if (s > IPP_STATUS_OK_CONFLICTING || jobId == 0) {
    error = RequestError(*c, ippErrorString(s));
    cupsFreeDestInfo(info);
    httpClose(c->http);
    cupsFreeDests(1, dest);
    return nullptr;
  }
  return std::make_unique<CupsPrintJob>(dest, std::move(c), info, jobId, format);
}

}  // namespace solmek
