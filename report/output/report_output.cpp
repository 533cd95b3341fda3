// The disk file and screen outputs.
#include "report/output/report_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/cp437.h"
#include "platform/output_file.h"

namespace solmek {
namespace {

// Where an output's bytes go: a disk file, created or overwritten and emptied only when the
// report begins, or standard output. Failures are named with the destination and the system's
// reason.
class Channel {
 public:
  // A disk file opened with OpenOutputFile; the channel closes it.
  Channel(FILE* file, std::string name) : file_(file), name_(std::move(name)), disk_(true) {}
  // Standard output, flushed but never closed.
  Channel() : file_(stdout), name_("standard output"), disk_(false) {}
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
  ~Channel() {
    if (disk_ && file_ != nullptr) fclose(file_);
  }

  void Put(std::string_view bytes) {
    if (file_ == nullptr || !Begin()) return;
    if (fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) Fail(errno);
  }

  void Flush() {
    if (file_ != nullptr && error_.empty() && fflush(file_) != 0) Fail(errno);
  }

  bool Close() {
    if (file_ != nullptr) {
      Begin();  // an empty report still replaces what the file held
      if (fflush(file_) != 0 && error_.empty()) Fail(errno);
      if (disk_) {
        if (fclose(file_) != 0 && error_.empty()) Fail(errno);
        file_ = nullptr;
      }
    }
    return error_.empty();
  }

  const std::string& Error() const { return error_; }

 private:
  void Fail(int err) {
    error_ = name_;
    error_ += ": ";
    error_ += std::strerror(err == 0 ? EIO : err);
  }

  // The file is emptied when the report begins, not when it is opened: a run that ends with
  // an error before it writes leaves the earlier file as it was.
  bool Begin() {
    if (!error_.empty()) return false;
    if (disk_ && !begun_) {
      begun_ = true;
      int err = 0;
      if (!EmptyOutputFile(file_, err)) Fail(err);
    }
    return error_.empty();
  }

  FILE* file_;
  std::string name_;
  bool disk_;
  bool begun_ = false;
  std::string error_;
};

// The report's bytes as they are: a CP437 disk file.
class FileOutput final : public ReportOutput {
 public:
  FileOutput(FILE* file, std::string path) : channel_(file, std::move(path)) {}
  void Write(std::string_view bytes) override { channel_.Put(bytes); }
  void Flush() override { channel_.Flush(); }
  bool Close() override { return channel_.Close(); }
  const std::string& Error() const override { return channel_.Error(); }

 private:
  Channel channel_;
};

// The report as a UTF-8 document with LF line ends and the form feeds kept: on standard
// output, or in a disk file with --utf8.
class Utf8Output final : public ReportOutput {
 public:
  Utf8Output() = default;
  Utf8Output(FILE* file, std::string path) : channel_(file, std::move(path)) {}

  void WriteText(std::string_view text) override {
    if (!channel_.Error().empty()) return;
    std::string out;
    if (pendingReturn_) {
      pendingReturn_ = false;
      out += '\n';
    }
    out += ShowControlGlyphs(text);
    channel_.Put(out);
  }

  void Write(std::string_view bytes) override {
    if (!channel_.Error().empty()) return;
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 2);
    for (char ch : bytes) {
      unsigned char c = static_cast<unsigned char>(ch);
      // A CR ends its line whether or not the LF follows in the same write.
      if (pendingReturn_) {
        pendingReturn_ = false;
        text += '\n';
        if (c == '\n') continue;
      }
      if (c == '\r') {
        pendingReturn_ = true;
      } else if (c == '\n' || c == '\f') {
        text += static_cast<char>(c);
      } else {
        AppendUtf8(text, Cp437Glyph(c));
      }
    }
    channel_.Put(text);
  }

  void Flush() override { channel_.Flush(); }

  bool Close() override {
    if (pendingReturn_) {
      pendingReturn_ = false;
      channel_.Put("\n");
    }
    return channel_.Close();
  }

  const std::string& Error() const override { return channel_.Error(); }

 private:
  bool pendingReturn_ = false;
  Channel channel_;
};

class ScreenOutput final : public ReportOutput {
 public:
  explicit ScreenOutput(Terminal& terminal) : terminal_(terminal) {}
  void Write(std::string_view bytes) override { terminal_.WriteReport(Cp437TextToUtf8(bytes)); }
  void WriteText(std::string_view text) override { terminal_.WriteReport(text); }
  bool Close() override { return true; }
  const std::string& Error() const override { return error_; }

 private:
  Terminal& terminal_;
  std::string error_;
};

}  // namespace

void ReportOutput::WriteText(std::string_view text) { Write(EncodeCp437(text)); }

namespace {

// The disk file `path` opened for `Output`, or an output that holds the system's reason.
template <typename Output>
std::unique_ptr<ReportOutput> OpenDiskOutput(const std::string& path) {
  int err = 0;
  FILE* f = OpenOutputFile(path, err);
  if (f == nullptr) {
    struct Failed final : ReportOutput {
      explicit Failed(std::string e) : error(std::move(e)) {}
      void Write(std::string_view) override {}
      bool Close() override { return false; }
      const std::string& Error() const override { return error; }
      std::string error;
    };
    std::string error = path;
    error += ": ";
    error += std::strerror(err);
    return std::make_unique<Failed>(std::move(error));
  }
  return std::make_unique<Output>(f, path);
}

}  // namespace

std::unique_ptr<ReportOutput> OpenFileOutput(const std::string& path) {
  return OpenDiskOutput<FileOutput>(path);
}

std::unique_ptr<ReportOutput> OpenUtf8FileOutput(const std::string& path) {
  return OpenDiskOutput<Utf8Output>(path);
}

std::unique_ptr<ReportOutput> MakeStandardOutput() { return std::make_unique<Utf8Output>(); }

std::unique_ptr<ReportOutput> MakeScreenOutput(Terminal& terminal) {
  return std::make_unique<ScreenOutput>(terminal);
}

}  // namespace solmek
