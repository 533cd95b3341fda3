// Where the report's bytes go: one interface for the disk file, the printer, the screen and
// memory.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/terminal.h"

namespace solmek {

/// A print job handed to the scheduler: the queue it is on and the id it got there.
struct PrintedJob {
  std::string queue;
  int id = 0;
};

/// The report output channel. Write's bytes are CP437 with their line ends ("\r\n", or "\r" alone
/// where monthly printer lines overprint) and form feeds, exactly as the destination gets
/// them.
class ReportOutput {
 public:
  virtual ~ReportOutput() = default;
  virtual void Write(std::string_view bytes) = 0;
  /// A page's text in UTF-8, encoded as the channel can: a CP437 channel (the default) gets
  /// EncodeCp437's bytes through Write; the screen, pipes and PDF take the characters.
  virtual void WriteText(std::string_view text);
  virtual void Flush() {}
  /// Ends the output; false when this or any earlier write failed.
  virtual bool Close() = 0;
  /// Why the output failed; empty while it has not.
  virtual const std::string& Error() const = 0;
  /// The print job this output handed to the printer, once Close() has succeeded; none for
  /// the other outputs and when nothing was printed.
  virtual std::optional<PrintedJob> Printed() const { return std::nullopt; }
};

/// A disk file, created or overwritten. Fails with the system's reason.
std::unique_ptr<ReportOutput> OpenFileOutput(const std::string& path);

/// The report as a document on standard output, for a pipe, a redirection or a terminal too
/// small for the pages: the bytes a disk file would hold, as UTF-8 glyphs with LF line ends
/// and the form feeds kept.
std::unique_ptr<ReportOutput> MakeStandardOutput();

/// The document of MakeStandardOutput in a disk file (--utf8), byte for byte, under the disk
/// file's rules: created or overwritten, emptied when the report begins, failures named with
/// the system's reason.
std::unique_ptr<ReportOutput> OpenUtf8FileOutput(const std::string& path);

/// The screen report: bytes go to the terminal's report text.
std::unique_ptr<ReportOutput> MakeScreenOutput(Terminal& terminal);

/// Collects the bytes, for tests and for renderers that need the whole report.
class MemoryOutput final : public ReportOutput {
 public:
  void Write(std::string_view bytes) override { bytes_.append(bytes); }
  bool Close() override { return true; }
  const std::string& Error() const override { return error_; }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
  std::string error_;
};

}  // namespace solmek
