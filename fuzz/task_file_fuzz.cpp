// Fuzz target: the task file reader, the task order and the task entries on arbitrary bytes.
// The first byte says how full the table already is and whether tasks come first.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/byte_file.h"
#include "report/table/appointment_table.h"
#include "report/tasks/task_entries.h"
#include "report/tasks/task_file.h"

using namespace solmek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const bool tasksFirst = (data[0] & 1) != 0;
  const int prefill = (data[0] >> 1) * 7;  // up to 889: past the table's limit
  const DayNumber endDate{
      static_cast<uint16_t>((data[1] | (data[2] << 8)) % (DayNumber::kLastValid + 1))};
  MemoryByteFile file(std::vector<uint8_t>(data + 3, data + size));
  TaskFileResult result = ReadTaskFile(file);
  const size_t body = size - 3;
  if (!result.Ok()) {
    FUZZ_CHECK(result.records.empty());
    FUZZ_CHECK(body < task_record::kSize ||
               (body < static_cast<size_t>(TaskLimit) * task_record::kSize &&
                body % task_record::kSize != 0));
    return 0;
  }
  FUZZ_CHECK(result.records.size() == std::min<size_t>(body / task_record::kSize, TaskLimit));
  FUZZ_CHECK(body % task_record::kSize == 0 ||
             body >= static_cast<size_t>(TaskLimit) * task_record::kSize);
  for (size_t i = 0; i < result.records.size(); ++i) {
    for (size_t b = 0; b < task_record::kSize; ++b) {
      FUZZ_CHECK(result.records[i].bytes[b] == data[3 + i * task_record::kSize + b]);
    }
  }

  std::vector<TaskRecord> sorted = result.records;
  FUZZ_CHECK(SortTasks(sorted));
  for (size_t i = 1; i < sorted.size(); ++i) FUZZ_CHECK(!TaskBefore(sorted[i], sorted[i - 1]));
  // Sorting the same records again gives the same order.
  std::vector<TaskRecord> again = result.records;
  SortTasks(again);
  for (size_t i = 0; i < sorted.size(); ++i) FUZZ_CHECK(sorted[i].bytes == again[i].bytes);

  std::vector<Task> tasks = DecodeTasks(sorted);
  FUZZ_CHECK(tasks.size() == sorted.size());
  for (const Task& t : tasks) {
    // The texts are UTF-8: each CP437 byte of the field is one character.
    FUZZ_CHECK(fuzz::Characters(t.description) <= task_record::kDescriptionCapacity);
    FUZZ_CHECK(fuzz::Characters(t.shortText) <= task_record::kShortTextCapacity);
  }

  AppointmentTable table;
  for (int i = 0; i < prefill && !table.Full(); ++i) table.NewEntry();
  const int before = table.Count();
  AddTaskEntries(tasks, endDate, tasksFirst, table);
  FUZZ_CHECK(table.Count() <= AppointmentLimit);
  for (int i = before + 1; i <= table.Count(); ++i) {
    const Appointment& e = table.At(i);
    FUZZ_CHECK(e.Has(KindTask));
    FUZZ_CHECK(Columns(e.text) <= 65);
    FUZZ_CHECK(StampDay(e.stamp) <= endDate);
    FUZZ_CHECK(StampSecond(e.stamp) <= 59);
  }
  FUZZ_CHECK(table.Count() - before + table.skipped <= static_cast<int>(tasks.size()));
  return 0;
}
