// Fuzz target: the installer's ID search and block transfers on an arbitrary program file,
// held in a memory file. The first byte picks the ID (a prefix of the shipped one of 1 to 13
// bytes); the rest is the file. Checked: a match found is a match, none is missed, the one
// found lies in the last window that holds one; the block read is the file's bytes; the block
// written changes those bytes only and never the file's size.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/defaults_block.h"
#include "fuzz/fuzz_support.h"
#include "install/program_file.h"

using namespace solmek;

namespace {

std::vector<uint8_t> Contents(int fd) {
  std::vector<uint8_t> bytes(static_cast<size_t>(lseek(fd, 0, SEEK_END)));
  FUZZ_CHECK(pread(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const DefaultsBytes shipped = ShippedDefaults();
  const size_t idLength = 1 + data[0] % kIdStringBytes;
  std::span<const uint8_t> id(shipped.data(), idLength);
  const uint8_t* body = data + 1;
  const size_t bodySize = size - 1;

  int fd = memfd_create("program", MFD_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(bodySize == 0 || write(fd, body, bodySize) == static_cast<ssize_t>(bodySize));
  ProgramFile file;
  FUZZ_CHECK(file.Open("/proc/self/fd/" + std::to_string(fd)).Ok());
  FUZZ_CHECK(file.Size() == bodySize);

  FileStatus status;
  std::optional<uint64_t> found = FindIdString(file, id, status);
  std::vector<uint64_t> matches;
  for (size_t p = 0; p + idLength <= bodySize; ++p) {
    if (std::memcmp(body + p, id.data(), idLength) == 0) matches.push_back(p);
  }
  if (!found) {
    FUZZ_CHECK(status.Ok());
    FUZZ_CHECK(matches.empty(), std::to_string(matches.size()));
    close(fd);
    return 0;
  }
  FUZZ_CHECK(std::find(matches.begin(), matches.end(), *found) != matches.end());
  for (uint64_t p : matches) {
    FUZZ_CHECK(p <= *found || p + idLength <= *found + kSearchBlockSize, std::to_string(p));
  }

  // The block after the ID string, read and written back changed, where it lies.
  const uint64_t offset = *found + kIdStringBytes;
  std::vector<uint8_t> block(kInstallableBytes);
  FileStatus read = ReadBlock(file, offset, block);
  if (offset + kInstallableBytes <= bodySize) {
    FUZZ_CHECK(read.Ok(), read.reason);
    FUZZ_CHECK(std::equal(block.begin(), block.end(), body + offset));
  } else {
    FUZZ_CHECK(read.code == FileStatus::kReadShort);
  }
  for (uint8_t& b : block) b = static_cast<uint8_t>(~b);
  FileStatus written = WriteBlock(file, offset, block);
  std::vector<uint8_t> after = Contents(fd);
  FUZZ_CHECK(after.size() == bodySize, std::to_string(after.size()));
  if (offset + kInstallableBytes <= bodySize) {
    FUZZ_CHECK(written.Ok(), written.reason);
  } else {
    FUZZ_CHECK(written.code == FileStatus::kWrittenShort);
  }
  for (size_t p = 0; p < bodySize; ++p) {
    const bool inBlock = p >= offset && p < offset + kInstallableBytes;
    if (!inBlock) FUZZ_CHECK(after[p] == body[p]);
  }
  close(fd);
  return 0;
}
