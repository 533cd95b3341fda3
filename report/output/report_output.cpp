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

// Where an output's bytes go: a disk file, replaced only by a complete report, or standard
// output. Failures are named with the destination and the system's reason.
class Channel {
 public:
  // A disk file opened with ReportFile::Open.
  Channel(std::unique_ptr<ReportFile> file, std::string name)
      : file_(std::move(file)), name_(std::move(name)) {}
  // Standard output, flushed but never closed.
  Channel() : name_("standard output"), stdout_(true) {}

  void Put(std::string_view bytes) {
    if (!error_.empty()) return;
    int err = 0;
    if (file_ != nullptr) {
      if (!file_->Write(bytes, err)) Fail(err);
    } else if (stdout_ && fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
      Fail(errno);
    }
  }

  void Flush() {
    if (!error_.empty()) return;
    int err = 0;
    if (file_ != nullptr) {
      if (!file_->Flush(err)) Fail(err);
    } else if (stdout_ && fflush(stdout) != 0) {
      Fail(errno);
    }
  }

  // Ends the output: a complete report replaces the file (an empty one too); after a failure
  // the file is dropped and the earlier one stays.
  bool Close() {
    if (file_ != nullptr) {
      int err = 0;
      if (error_.empty() && !file_->Commit(err)) Fail(err);
      file_.reset();
    } else if (stdout_ && error_.empty() && fflush(stdout) != 0) {
      Fail(errno);
    }
    stdout_ = false;
    return error_.empty();
  }

  const std::string& Error() const { return error_; }

 private:
  void Fail(int err) {
    error_ = name_;
    error_ += ": ";
    error_ += std::strerror(err == 0 ? EIO : err);
  }

  std::unique_ptr<ReportFile> file_;
  std::string name_;
  bool stdout_ = false;
  std::string error_;
};

// The report's bytes as they are: a CP437 disk file.
class FileOutput final : public ReportOutput {
 public:
  FileOutput(std::unique_ptr<ReportFile> file, std::string path)
      : channel_(std::move(file), std::move(path)) {}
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
  Utf8Output(std::unique_ptr<ReportFile> file, std::string path)
      : channel_(std::move(file), std::move(path)) {}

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

void ReportOutput::WriteText(std::string_view text) {
  // One buffer for every line of the run: a report is thousands of lines.
  static std::string encoded;
  encoded.clear();
  AppendCp437(encoded, text);
  Write(encoded);
}

namespace {

// The disk file `path` opened for `Output`, or an output that holds the system's reason.
template <typename Output>
std::unique_ptr<ReportOutput> OpenDiskOutput(const std::string& path) {
  int err = 0;
  std::unique_ptr<ReportFile> f = ReportFile::Open(path, err);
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
  return std::make_unique<Output>(std::move(f), path);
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
