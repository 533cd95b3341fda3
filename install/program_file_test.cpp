// Finding the ID string and moving the block, on files built for each case.
#include "install/program_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/defaults_block.h"
#include "tests/support/program_runner.h"

namespace solmek {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Thirteen bytes: the first, 12, equals the number of characters after it, the closing space
// included. The bare 13 in the cases below is this size, and another length would shift the
// expected window starts after the first.
const std::string kId = std::string("\x0c") + "SOLMEK 1.04 ";

std::span<const uint8_t> IdBytes() {
  return std::span(reinterpret_cast<const uint8_t*>(kId.data()), kId.size());
}

// `size` bytes of a filler that never forms the ID, with `id` at each of `offsets`.
std::string Built(size_t size, std::vector<size_t> offsets, const std::string& id = kId) {
  std::string bytes(size, '\0');
  // The filler runs from 'a' to 'w', while the ID has a control byte, capitals and digits, so no
  // stretch of filler can complete a cut ID.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
  for (size_t at : offsets) bytes.replace(at, id.size(), id);
  // An ID placed within 12 bytes of the end makes the string longer; cutting it back keeps the
  // size exact and leaves just the front of the ID.
  return bytes.substr(0, size);
}

std::optional<uint64_t> Find(const std::string& path, FileStatus& status) {
  ProgramFile file;
  status = file.Open(path);
  // FindIdString resets the status, and a file that was not opened has size 0, so going on would
  // turn the reason into a plain "not found".
  if (!status.Ok()) return std::nullopt;
  return FindIdString(file, IdBytes(), status);
}

// Each further window steps back 4096 - 13 = 4083 bytes: 10000 - 4096 = 5904, then 1821, then 0,
// as 1821 is less than a step. An ID at 5898 has 6 bytes before 5904 and 7 from there on; the
// second window reads 1821 to 5903, keeps 5904 to 5916 behind them and finds it at buffer index
// 4077.
TEST(FindIdString, Cases) {
  // Window starts of a 10000-byte file: 5904, then 1821, then 0.
  struct Case {
    const char* name;
    size_t size;
    size_t at;
  } cases[] = {
      {"in the last window", 10000, 9000},
      {"ending on the last byte", 10000, 10000 - 13},
      {"across the first window boundary", 10000, 5904 - 6},
      {"just before the first boundary", 10000, 5904 - 13},
      {"across the second window boundary", 10000, 1821 - 1},
      {"in the first window", 10000, 300},
      {"at the very start", 10000, 0},
      {"shorter than one window", 1000, 500},
      {"exactly one window", 4096, 4083},
      {"one byte more than a window", 4097, 0},
  };
  TempDir dir;
  // The 4097-byte case gives the smallest second read: the first window starts at 1, the next
  // reads byte 0 alone, and the 13 kept bytes move down to index 1.
  for (const Case& c : cases) {
    WriteFile(dir.File("solmek"), Built(c.size, {c.at}));
    FileStatus status;
    std::optional<uint64_t> at = Find(dir.File("solmek"), status);
    ASSERT_TRUE(at.has_value()) << c.name;
    EXPECT_EQ(*at, c.at) << c.name;
    EXPECT_TRUE(status.Ok()) << c.name;
  }
}

TEST(FindIdString, EveryPlaceAroundTheWindowBoundaries) {
  TempDir dir;
  const size_t size = 12000;
  // Window starts: 7904, 3821, 0.
  for (size_t boundary : {size_t{7904}, size_t{3821}, size_t{13}}) {
    // The places run from an ID ending just before the boundary to one starting 13 bytes past it.
    // The lowest boundary is 13, not 0, because the unsigned subtraction would wrap round.
    for (size_t at = boundary - 13; at <= boundary + 13 && at + 13 <= size; ++at) {
      WriteFile(dir.File("solmek"), Built(size, {at}));
      FileStatus status;
      std::optional<uint64_t> found = Find(dir.File("solmek"), status);
      ASSERT_TRUE(found.has_value()) << at;
      EXPECT_EQ(*found, at);
    }
  }
}

// The empty file asks for a read of 0 bytes, which succeeds; the last case is the ID without its
// closing space, one byte too short.
TEST(FindIdString, AnotherVersionOrNoneIsNotFound) {
  TempDir dir;
  for (const std::string& bytes :
       {Built(9000, {4000}, std::string("\x0c") + "SOLMEK 1.03 "), Built(9000, {}), std::string(),
        std::string("\x0cSOLMEK 1.04")}) {
    WriteFile(dir.File("solmek"), bytes);
    FileStatus status;
    EXPECT_FALSE(Find(dir.File("solmek"), status).has_value()) << bytes.size();
    // No result can also mean a read error, and the status tells the two apart.
    EXPECT_TRUE(status.Ok());
  }
}

// Windows start at 15904 and then 11821, so the copy at 15000 is met in the second and the earlier
// copies are not reached.
TEST(FindIdString, TheSearchRunsFromTheEnd) {
  TempDir dir;
  WriteFile(dir.File("solmek"), Built(20000, {100, 9000, 15000}));
  FileStatus status;
  EXPECT_EQ(Find(dir.File("solmek"), status), 15000u);
}

TEST(FindIdString, NoFalseMatchWhereTheLastWindowIsReadAgain) {
  // A 5000-byte file: windows start at 904 and then at 0. The front of the ID just before
  // byte 4083 and its back at byte 904 would meet if bytes 0..4082 were read again.
  std::string bytes = Built(5000, {});
  bytes.replace(4075, 8, kId.substr(0, 8));
  // These 5 bytes open the kept front of the window at 904. The search reads just bytes 0 to 903
  // and puts the kept ones at index 904, where filler comes before them.
  bytes.replace(904, 5, kId.substr(8));
  TempDir dir;
  WriteFile(dir.File("solmek"), bytes);
  FileStatus status;
  EXPECT_FALSE(Find(dir.File("solmek"), status).has_value());
}

TEST(FindIdString, CutAtEveryLengthAroundTheBlock) {
  const size_t at = 4500;
  const std::string whole = Built(at + kDefaultsBlockSize + 40, {at});
  TempDir dir;
  // Lengths 4480 to 4512 cut the ID itself; from 4513 on it is whole and just the bytes behind it
  // can be short.
  for (size_t length = at - 20; length <= whole.size(); ++length) {
    WriteFile(dir.File("solmek"), whole.substr(0, length));
    ProgramFile file;
    ASSERT_TRUE(file.Open(dir.File("solmek")).Ok());
    FileStatus status;
    std::optional<uint64_t> found = FindIdString(file, IdBytes(), status);
    EXPECT_TRUE(status.Ok());
    if (length < at + 13) {
      EXPECT_FALSE(found.has_value()) << length;
      continue;
    }
    ASSERT_EQ(found, at) << length;
    std::vector<uint8_t> block(kInstallableBytes);
    FileStatus read = ReadBlock(file, at + 13, block);
    // The read starts after the ID and has to end with the block, so this holds only while
    // kDefaultsBlockSize is 13 + kInstallableBytes.
    EXPECT_EQ(read.code, length < at + kDefaultsBlockSize ? FileStatus::kReadShort : 0) << length;
  }
}

TEST(Block, ReadAndWriteInPlace) {
  TempDir dir;
  const size_t at = 7000;
  std::string bytes = Built(9000, {at});
  WriteFile(dir.File("solmek"), bytes);
  ProgramFile file;
  ASSERT_TRUE(file.Open(dir.File("solmek")).Ok());
  std::vector<uint8_t> block(kInstallableBytes);
  ASSERT_TRUE(ReadBlock(file, at + 13, block).Ok());
  EXPECT_EQ(std::string(block.begin(), block.end()), bytes.substr(at + 13, kInstallableBytes));
  // A nonzero mask changes each byte, so one that was not written would show in the comparison.
  for (uint8_t& b : block) b = static_cast<uint8_t>(b ^ 0x55);
  ASSERT_TRUE(WriteBlock(file, at + 13, block).Ok());
  std::string after = ReadFile(dir.File("solmek"));
  ASSERT_EQ(after.size(), bytes.size());
  EXPECT_EQ(after.substr(0, at + 13), bytes.substr(0, at + 13));
  EXPECT_EQ(after.substr(at + 13, kInstallableBytes), std::string(block.begin(), block.end()));
  EXPECT_EQ(after.substr(at + kDefaultsBlockSize), bytes.substr(at + kDefaultsBlockSize));
}

TEST(Block, OpenFailuresSayWhy) {
  TempDir dir;
  // One object serves all the cases, since a failed Open leaves it closed and ready for the next.
  ProgramFile file;
  FileStatus status = file.Open(dir.File("missing"));
  EXPECT_EQ(status.code, ENOENT);
  EXPECT_EQ(status.reason, "No such file or directory");
  status = file.Open(dir.Path());
  EXPECT_EQ(status.code, EISDIR);
  // A FIFO with no writer: refused at once, not waited on.
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0644), 0);
  status = file.Open(dir.File("fifo"));
  EXPECT_EQ(status.reason, "not a regular file");
  EXPECT_FALSE(file.IsOpen());
  // Root passes over the permission bits, so the open would succeed there.
  if (geteuid() != 0) {
    WriteFile(dir.File("solmek"), Built(100, {}));
    chmod(dir.File("solmek").c_str(), 0444);
    status = file.Open(dir.File("solmek"));
    EXPECT_EQ(status.code, EACCES);
    EXPECT_EQ(status.reason, "Permission denied");
  }
}

}  // namespace
}  // namespace solmek

namespace solmek {
namespace {

// A block that runs past the end of the file is not written at all: the file keeps its size
// and every byte.
TEST(Block, WriteRunningPastTheEndLeavesTheFileAlone) {
  TempDir dir;
  std::string bytes = Built(400, {100});
  WriteFile(dir.File("solmek"), bytes);
  ProgramFile file;
  ASSERT_TRUE(file.Open(dir.File("solmek")).Ok());
  std::vector<uint8_t> block(kInstallableBytes, 'Z');
  // 113 starts inside the file but runs past its end, 400 starts right at the end, and 5000 lies
  // beyond it, where size - offset would wrap if the offset were not compared first.
  for (uint64_t offset : {uint64_t{113}, uint64_t{400}, uint64_t{5000}}) {
    FileStatus status = WriteBlock(file, offset, block);
    EXPECT_EQ(status.code, FileStatus::kWrittenShort) << offset;
    EXPECT_EQ(ReadFile(dir.File("solmek")), bytes) << offset;
  }
  // One that ends on the last byte is written.
  EXPECT_TRUE(WriteBlock(file, 400 - kInstallableBytes, block).Ok());
  EXPECT_EQ(ReadFile(dir.File("solmek")).size(), 400u);
}

}  // namespace
}  // namespace solmek
