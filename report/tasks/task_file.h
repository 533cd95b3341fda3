// The task file of the resident task manager: its fixed records, read, ordered and decoded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/byte_file.h"
#include "platform/day_number.h"
#include "report/tasks/task_entries.h"

namespace solmek {

/// The task file is a sequence of fixed 430-byte records with no header and no trailer; every
/// record is one task. Strings are a length byte followed by the characters. Byte layout of a
/// record (offsets from its start):
///
///   offset  width  field
///        0     51  description  length byte + at most 50 characters
///       51      2  dueDate      day number (days from 1 January 1900), little-endian
///       53     11  shortText    length byte + at most 10 characters
///       64      1  sortChar     orders the tasks of one due date
///       65    365  (the task manager's own data, not read)
///
/// A length byte above its field's size is limited to the field: the string never takes in
/// the bytes of the next field.
namespace task_record {
inline constexpr size_t kSize = 430;
inline constexpr size_t kDescription = 0;
inline constexpr size_t kDescriptionCapacity = 50;
inline constexpr size_t kDueDate = 51;
inline constexpr size_t kShortText = 53;
inline constexpr size_t kShortTextCapacity = 10;
inline constexpr size_t kSortChar = 64;
static_assert(kDueDate == kDescription + 1 + kDescriptionCapacity);
static_assert(kShortText == kDueDate + 2);
static_assert(kSortChar == kShortText + 1 + kShortTextCapacity);
}  // namespace task_record

/// Only this many records are read from a task file; the rest are ignored without notice.
inline constexpr int TaskLimit = 150;

/// One record as read from the file, unchanged.
struct TaskRecord {
  std::array<uint8_t, task_record::kSize> bytes{};

  DayNumber DueDate() const;
  uint8_t SortChar() const { return bytes[task_record::kSortChar]; }
};

/// Why a task file gave no tasks.
enum class TaskFileStatus {
  kRead,           // 1 to TaskLimit records read
  kNoName,         // the task file name is empty
  kMissing,        // no file of that name
  kNotAFile,       // the name is a directory or another non-regular file
  kCannotOpen,     // the file exists but cannot be opened
  kEmpty,          // the file holds no byte
  kNoWholeRecord,  // the file is shorter than one record
  kPartialRecord,  // a record within the first TaskLimit ends before its 430 bytes
  kReadError,      // reading a record failed
};

/// The result of reading a task file: the records on success, none at all on failure.
struct TaskFileResult {
  TaskFileStatus status = TaskFileStatus::kRead;
  std::string reason;  // the system's reason, where it gave one
  std::vector<TaskRecord> records;

  bool Ok() const { return status == TaskFileStatus::kRead; }
};

/// Reads the first TaskLimit records of the task file `path`, looked up under that name only.
/// Fails when there is no such regular file, when it holds no whole record, or when any record
/// read is short or cannot be read; records read before the failure are discarded. A short
/// record after the first TaskLimit is never reached and does no harm.
TaskFileResult ReadTaskFile(const std::string& path);

/// The same for an opened input.
TaskFileResult ReadTaskFile(ByteFile& file);

/// The task order: by due date, then by sort character, both unsigned.
bool TaskBefore(const TaskRecord& a, const TaskRecord& b);

/// Sorts the records in place by TaskBefore, ascending, with a quicksort on a random pivot
/// from a generator that starts from the same state on every call (so the same file always
/// gives the same order). Pending ranges are kept on a small fixed stack: the larger part is
/// pushed and the smaller sorted next, so the stack never holds more than log2 of the count.
/// Records with equal keys end in no defined order. Sorts at most TaskLimit records, the most
/// a task file gives; a longer span is left unchanged and false is returned.
bool SortTasks(std::span<TaskRecord> records);

/// The fields of one record that the report uses.
Task DecodeTask(const TaskRecord& record);
std::vector<Task> DecodeTasks(std::span<const TaskRecord> records);

}  // namespace solmek
