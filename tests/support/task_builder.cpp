// The test task file writer.
#include "tests/support/task_builder.h"

#include <chrono>
#include <fstream>

namespace solmek::testing {
namespace {

// Record offsets and field sizes of the task file.
constexpr size_t kDescriptionAt = 0;
constexpr size_t kDescriptionField = 50;
// The length byte at 0 and 50 characters fill offsets 0 to 50, so the two-byte date starts at 51
// and the next length byte stands at 53.
constexpr size_t kDueAt = 51;
constexpr size_t kShortTextAt = 53;
constexpr size_t kShortTextField = 10;
constexpr size_t kSortCharAt = 64;
constexpr size_t kRestAt = 65;

// Writes a length byte, then the characters. A lengthByte of 0 or more replaces the real length,
// so a record can claim a length its text does not have.
void PutString(std::vector<uint8_t>& r, size_t at, const std::string& text, size_t field,
               int lengthByte) {
  r[at] = static_cast<uint8_t>(lengthByte >= 0 ? lengthByte : static_cast<int>(text.size()));
  for (size_t i = 0; i < text.size() && i < field; ++i)
    r[at + 1 + i] = static_cast<uint8_t>(text[i]);
}

}  // namespace

int DaysSince1900(int year, int month, int day) {
  using namespace std::chrono;
  sys_days date{std::chrono::year{year} / month / day};
  sys_days origin{std::chrono::year{1900} / January / 1};
  return static_cast<int>((date - origin).count());
}

std::vector<uint8_t> TaskFileBuilder::Record(const TaskSpec& t) {
  std::vector<uint8_t> r(kTaskRecordSize, 0);
  for (size_t i = kRestAt; i < kTaskRecordSize; ++i) r[i] = t.fill;
  PutString(r, kDescriptionAt, t.description, kDescriptionField, t.descriptionLength);
  // Day 0 counts as set; only a negative dueDay falls back to the date.
  int due = t.dueDay >= 0 ? t.dueDay : DaysSince1900(t.year, t.month, t.day);
  // Low byte first: 14 May 1995 is day 34831, hex 880F, stored as 0F 88.
  r[kDueAt] = static_cast<uint8_t>(due & 0xFF);
  r[kDueAt + 1] = static_cast<uint8_t>((due >> 8) & 0xFF);
  PutString(r, kShortTextAt, t.shortText, kShortTextField, t.shortTextLength);
  r[kSortCharAt] = static_cast<uint8_t>(t.sortChar);
  return r;
}

TaskFileBuilder& TaskFileBuilder::Add(const TaskSpec& task) {
  std::vector<uint8_t> r = Record(task);
  bytes_.insert(bytes_.end(), r.begin(), r.end());
  return *this;
}

TaskFileBuilder& TaskFileBuilder::AddBytes(const std::vector<uint8_t>& bytes) {
  // Nothing is padded to the record size, so a record added after a cut one starts off the
  // 430-byte grid.
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

void TaskFileBuilder::WriteTo(const std::string& path) const {
  // Binary mode keeps the bytes unchanged, and a file already there is replaced.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes_.data()),
             static_cast<std::streamsize>(bytes_.size()));
}

}  // namespace solmek::testing
