// The disk file and screen outputs.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "report/output/report_output.h"

namespace solmek {
namespace {

class FileOutput final : public ReportOutput {
 public:
  FileOutput(FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
  ~FileOutput() override {
    if (file_ != nullptr) fclose(file_);
  }

  void Write(std::string_view bytes) override {
    if (file_ == nullptr || !error_.empty()) return;
    if (fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) Fail(errno);
  }

  void Flush() override {
    if (file_ != nullptr && error_.empty() && fflush(file_) != 0) Fail(errno);
  }

  bool Close() override {
    if (file_ != nullptr) {
      if (fflush(file_) != 0 && error_.empty()) Fail(errno);
      if (fclose(file_) != 0 && error_.empty()) Fail(errno);
      file_ = nullptr;
    }
    return error_.empty();
  }

  const std::string& Error() const override { return error_; }

 private:
  void Fail(int err) { error_ = path_ + ": " + std::strerror(err == 0 ? EIO : err); }

  FILE* file_;
  std::string path_;
  std::string error_;
};

class ScreenOutput final : public ReportOutput {
 public:
  explicit ScreenOutput(Terminal& terminal) : terminal_(terminal) {}
  void Write(std::string_view bytes) override { terminal_.WriteReport(bytes); }
  bool Close() override { return true; }
  const std::string& Error() const override { return error_; }

 private:
  Terminal& terminal_;
  std::string error_;
};

}  // namespace

std::unique_ptr<ReportOutput> OpenFileOutput(const std::string& path) {
  FILE* f = fopen(path.c_str(), "wb");
  auto out = std::make_unique<FileOutput>(f, path);
  if (f == nullptr) {
    int err = errno;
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

std::unique_ptr<ReportOutput> MakeScreenOutput(Terminal& terminal) {
  return std::make_unique<ScreenOutput>(terminal);
}

}  // namespace solmek
