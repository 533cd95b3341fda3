// Random access to the bytes of an input file, or of a buffer standing in for one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace solmek {

/// An input read by offset. The size is taken once, when the file is opened.
class ByteFile {
 public:
  virtual ~ByteFile() = default;
  virtual uint64_t Size() const = 0;
  /// Reads up to `count` bytes at `offset`; gives the number read (short at the end of the
  /// file, 0 on a read error).
  virtual size_t ReadAt(uint64_t offset, uint8_t* into, size_t count) = 0;
};

/// Opens a file for reading; none with the system's reason in `error` when it cannot be.
std::unique_ptr<ByteFile> OpenByteFile(const std::string& path, std::string& error);

/// A buffer read as a file.
class MemoryByteFile final : public ByteFile {
 public:
  explicit MemoryByteFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  uint64_t Size() const override { return bytes_.size(); }
  size_t ReadAt(uint64_t offset, uint8_t* into, size_t count) override;

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace solmek
