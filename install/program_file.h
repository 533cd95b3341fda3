// The solmek program file opened as a data file: finding the defaults block by its ID
// string, and reading and writing the block in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace solmek {

/// The outcome of the last file operation of the block routines: 0 success, 100 block read
/// short, 101 block written short, 203 no memory for the search buffer, otherwise the
/// system's error number. `reason` says it in words.
struct FileStatus {
  static constexpr int kOk = 0;
  static constexpr int kReadShort = 100;
  static constexpr int kWrittenShort = 101;
  static constexpr int kNoMemory = 203;

  int code = kOk;
  std::string reason;

  bool Ok() const { return code == kOk; }
};

/// A file open for reading and writing by position. The file keeps its size: the block is
/// written over bytes that are already there.
class ProgramFile {
 public:
  ProgramFile() = default;
  ~ProgramFile();
  ProgramFile(ProgramFile&& other) noexcept;
  ProgramFile& operator=(ProgramFile&& other) noexcept;
  ProgramFile(const ProgramFile&) = delete;
  ProgramFile& operator=(const ProgramFile&) = delete;

  /// Opens `path` for reading and writing (for reading only with `readOnly`). A running
  /// program (ETXTBSY), a read-only file or one that is not a regular file fails with the
  /// system's reason ("not a regular file" for a FIFO, a socket or a device, which is opened
  /// without waiting).
  FileStatus Open(const std::string& path, bool readOnly = false);
  bool IsOpen() const { return fd_ >= 0; }
  uint64_t Size() const { return size_; }

  /// Reads up to `into.size()` bytes at `offset`; the count read, or none on a read error
  /// (reason in `status`).
  std::optional<size_t> ReadAt(uint64_t offset, std::span<uint8_t> into, FileStatus& status);
  /// Writes `bytes` at `offset`; the count written, or none on a write error.
  std::optional<size_t> WriteAt(uint64_t offset, std::span<const uint8_t> bytes,
                                FileStatus& status);
  /// Pushes written bytes to the disk, so that a failure shows before success is claimed.
  FileStatus Sync();

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

/// Size of the search window.
inline constexpr size_t kSearchBlockSize = 4096;

/// Where `id` lies in `file`, searched window by window from the end of the file towards its
/// start: the first window is the last 4096 bytes; each further window of 4096 - n bytes
/// lies just before the previous one, and the first n bytes of the previous window are kept
/// behind it so that a match across the boundary is seen. Within a window the first match
/// counts. None when not found or on a read error (then `status` says why).
std::optional<uint64_t> FindIdString(ProgramFile& file, std::span<const uint8_t> id,
                                     FileStatus& status);

/// Reads `into.size()` bytes at `offset`; fewer is status 100.
FileStatus ReadBlock(ProgramFile& file, uint64_t offset, std::span<uint8_t> into);
/// Writes `bytes` at `offset`; fewer is status 101.
FileStatus WriteBlock(ProgramFile& file, uint64_t offset, std::span<const uint8_t> bytes);

}  // namespace solmek
