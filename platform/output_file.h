// Report files: opened at the start of a run, replaced only by a complete report, so that a
// run that fails on the way (an error before the report, a disk that fills) leaves an earlier
// report of the same name intact.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace solmek {

/// A report file being written. A regular file (or a name not yet taken) is written as a
/// temporary file in the same folder, which replaces the file only when Commit succeeds: the
/// earlier file's mode and, as far as allowed, its owner carry over; a new file gets the
/// mode a plain create gives (0666 less the umask). Anything else (a device such as /dev/null
/// or /dev/full, a FIFO, a name under /dev or /proc, a file with other hard links, a folder we
/// may not create files in) is written in place, emptied when the first byte is written.
/// Dropped without Commit, the temporary file is removed.
class ReportFile {
 public:
  /// Opens `path`; null with the system's error number in `err` when it cannot be written.
  static std::unique_ptr<ReportFile> Open(const std::string& path, int& err);

  ~ReportFile();
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  /// Appends bytes (buffered); false with the error number once a write failed.
  bool Write(std::string_view bytes, int& err);
  /// Writes out what is buffered to a file written in place (a FIFO's reader sees each page
  /// as it is done); a temporary file takes its bytes at the next full buffer or at Commit.
  /// False with the error number.
  bool Flush(int& err);
  /// The report is complete: written out and put in place of the file (not synced to the
  /// disk: the file system writes it in its own time).
  /// False with the error number; the earlier file then stays as it was.
  bool Commit(int& err);

  /// Whether the report goes to a temporary file that replaces the target (for the tests).
  bool Replaces() const { return !temporary_.empty(); }

 private:
  ReportFile(int fd, std::string target, std::string temporary);
  bool Begin(int& err);
  bool WriteBuffer(int& err);
  bool WriteAll(const char* data, size_t size, int& err);

  int fd_;
  std::string target_;
  std::string temporary_;  // empty: written in place
  std::string buffer_;
  bool begun_ = false;
};

}  // namespace solmek
