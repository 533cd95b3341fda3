// The task file reader, the task order and the sort.
#include "report/tasks/task_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "common/random_pivot_sort.h"
#include "platform/cp437.h"
#include "platform/little_endian.h"

namespace solmek {
namespace {

using namespace task_record;

// Room for the ranges waiting to be sorted. With the larger part waiting and the smaller one
// sorted next, TaskLimit records need at most 7.
constexpr size_t kPendingRanges = 20;
static_assert(PendingNeeded(TaskLimit, PartOrder::kSmallerFirst) <= kPendingRanges);

std::string LengthPrefixed(const TaskRecord& r, size_t at, size_t capacity) {
  size_t length = std::min<size_t>(r.bytes[at], capacity);
  const auto* first = reinterpret_cast<const char*>(r.bytes.data() + at + 1);
  return std::string(first, length);
}

TaskFileResult Failure(TaskFileStatus status, std::string reason = {}) {
  return TaskFileResult{status, std::move(reason), {}};
}

}  // namespace

DayNumber TaskRecord::DueDate() const { return DayNumber{ReadU16(&bytes[kDueDate])}; }

TaskFileResult ReadTaskFile(const std::string& path) {
  if (path.empty()) return Failure(TaskFileStatus::kNoName);
  // Looked at before opening, so that a pipe or device of that name is never opened.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return Failure(TaskFileStatus::kMissing, std::strerror(errno));
  if (!S_ISREG(st.st_mode)) {
    return Failure(TaskFileStatus::kNotAFile,
                   S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file");
  }
  std::string error;
  std::unique_ptr<ByteFile> file = OpenByteFile(path, error);
  if (file == nullptr) return Failure(TaskFileStatus::kCannotOpen, error);
  return ReadTaskFile(*file);
}

TaskFileResult ReadTaskFile(ByteFile& file) {
  const uint64_t size = file.Size();
  if (size == 0) return Failure(TaskFileStatus::kEmpty);
  if (size < kSize) return Failure(TaskFileStatus::kNoWholeRecord);
  TaskFileResult result;
  uint64_t offset = 0;
  while (offset < size && result.records.size() < static_cast<size_t>(TaskLimit)) {
    if (size - offset < kSize) return Failure(TaskFileStatus::kPartialRecord);
    TaskRecord& record = result.records.emplace_back();
    if (file.ReadAt(offset, record.bytes.data(), kSize) != kSize) {
      return Failure(TaskFileStatus::kReadError, "the file could not be read");
    }
    offset += kSize;
  }
  return result;
}

bool TaskBefore(const TaskRecord& a, const TaskRecord& b) {
  if (a.DueDate() != b.DueDate()) return a.DueDate() < b.DueDate();
  return a.SortChar() < b.SortChar();
}

bool SortTasks(std::span<TaskRecord> records) {
  if (records.size() > static_cast<size_t>(TaskLimit)) return false;
  // The pivot record is copied aside and the smaller part is sorted first.
  return RandomPivotSort<PivotScheme::kCopied, PartOrder::kSmallerFirst, kPendingRanges>(
      records, [](const TaskRecord& a, const TaskRecord& b) { return TaskBefore(a, b); });
}

Task DecodeTask(const TaskRecord& record) {
  return Task{
      Cp437TextToUtf8(LengthPrefixed(record, kDescription, kDescriptionCapacity)), record.DueDate(),
      Cp437TextToUtf8(LengthPrefixed(record, kShortText, kShortTextCapacity)), record.SortChar()};
}

std::vector<Task> DecodeTasks(std::span<const TaskRecord> records) {
  std::vector<Task> tasks;
  tasks.reserve(records.size());
  for (const TaskRecord& r : records) tasks.push_back(DecodeTask(r));
  return tasks;
}

}  // namespace solmek
