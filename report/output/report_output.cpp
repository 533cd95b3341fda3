// The disk file and screen outputs.
#include "report/output/report_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/cp437.h"
#include "platform/output_file.h"

namespace solmek {
namespace {

class FileOutput final : public ReportOutput {
 public:
  FileOutput(FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
  ~FileOutput() override {
    if (file_ != nullptr) fclose(file_);
  }

  void Write(std::string_view bytes) override {
    if (file_ == nullptr || !Begin()) return;
    if (fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) Fail(errno);
  }

  void Flush() override {
    if (file_ != nullptr && error_.empty() && fflush(file_) != 0) Fail(errno);
  }

  bool Close() override {
    if (file_ != nullptr) {
      Begin();  // an empty report still replaces what the file held
      if (fflush(file_) != 0 && error_.empty()) Fail(errno);
      if (fclose(file_) != 0 && error_.empty()) Fail(errno);
      file_ = nullptr;
    }
    return error_.empty();
  }

  const std::string& Error() const override { return error_; }

 private:
  void Fail(int err) { error_ = path_ + ": " + std::strerror(err == 0 ? EIO : err); }

  // The file is emptied when the report begins, not when it is opened: a run that ends with
  // an error before it writes leaves the earlier file as it was.
  bool Begin() {
    if (!error_.empty()) return false;
    if (!begun_) {
      begun_ = true;
      int err = 0;
      if (!EmptyOutputFile(file_, err)) Fail(err);
    }
    return error_.empty();
  }

  FILE* file_;
  std::string path_;
  std::string error_;
  bool begun_ = false;
};

class StandardOutput final : public ReportOutput {
 public:
  void WriteText(std::string_view text) override {
    if (!error_.empty()) return;
    std::string out;
    if (pendingReturn_) {
      pendingReturn_ = false;
      out += '\n';
    }
    out += ShowControlGlyphs(text);
    if (fwrite(out.data(), 1, out.size(), stdout) != out.size()) Fail(errno);
  }

  void Write(std::string_view bytes) override {
    if (!error_.empty()) return;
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
    if (fwrite(text.data(), 1, text.size(), stdout) != text.size()) Fail(errno);
  }

  void Flush() override {
    if (error_.empty() && fflush(stdout) != 0) Fail(errno);
  }

  bool Close() override {
    if (pendingReturn_) {
      pendingReturn_ = false;
      if (error_.empty() && fputc('\n', stdout) == EOF) Fail(errno);
    }
    Flush();
    return error_.empty();
  }

  const std::string& Error() const override { return error_; }

 private:
  void Fail(int err) {
    error_ = std::string("standard output: ") + std::strerror(err == 0 ? EIO : err);
  }

  bool pendingReturn_ = false;
  std::string error_;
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

std::unique_ptr<ReportOutput> OpenFileOutput(const std::string& path) {
  int err = 0;
  FILE* f = OpenOutputFile(path, err);
  auto out = std::make_unique<FileOutput>(f, path);
  if (f == nullptr) {
    struct Failed final : ReportOutput {
      explicit Failed(std::string e) : error(std::move(e)) {}
      void Write(std::string_view) override {}
      bool Close() override { return false; }
      const std::string& Error() const override { return error; }
      std::string error;
    };
    return std::make_unique<Failed>(path + ": " + std::strerror(err));
  }
  return out;
}

std::unique_ptr<ReportOutput> MakeStandardOutput() { return std::make_unique<StandardOutput>(); }

std::unique_ptr<ReportOutput> MakeScreenOutput(Terminal& terminal) {
  return std::make_unique<ScreenOutput>(terminal);
}

}  // namespace solmek
