// Speed of the two table sorts: SortAppointments on full tables (845 entries) and SortTasks on
// full task files (150 records), with many equal keys and with all keys distinct.
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "report/table/appointment_table.h"
#include "report/tasks/task_file.h"

namespace solmek {
namespace {

constexpr int kRounds = 2000;

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Total time of kRounds sorts of full tables whose stamps take `keys` values.
double AppointmentSorts(uint32_t keys) {
  std::mt19937 gen(1);
  std::chrono::steady_clock::duration spent{};
  for (int round = 0; round < kRounds; ++round) {
    AppointmentTable table;
    for (int i = 0; i < AppointmentLimit; ++i) {
      Appointment* e = table.NewEntry();
      e->stamp = Stamp{static_cast<uint32_t>(gen() % keys)};
      e->text = "Appointment text padded to the full width of a table entry ....";
    }
    auto start = std::chrono::steady_clock::now();
    SortAppointments(table);
    spent += std::chrono::steady_clock::now() - start;
  }
  return Milliseconds(spent);
}

// Total time of kRounds sorts of full task files whose due dates take `days` values.
double TaskSorts(uint32_t days) {
  std::mt19937 gen(2);
  std::chrono::steady_clock::duration spent{};
  std::vector<TaskRecord> records(TaskLimit);
  for (int round = 0; round < kRounds; ++round) {
    for (TaskRecord& r : records) {
      uint16_t due = static_cast<uint16_t>(30000 + gen() % days);
      r.bytes[task_record::kDueDate] = static_cast<uint8_t>(due & 0xFF);
      r.bytes[task_record::kDueDate + 1] = static_cast<uint8_t>(due >> 8);
      r.bytes[task_record::kSortChar] = static_cast<uint8_t>('A' + gen() % 3);
    }
    auto start = std::chrono::steady_clock::now();
    SortTasks(records);
    spent += std::chrono::steady_clock::now() - start;
  }
  return Milliseconds(spent);
}

}  // namespace
}  // namespace solmek

int main() {
  using namespace solmek;
  std::printf("%d sorts each\n", kRounds);
  std::printf("SortAppointments, 845 entries, 20 stamps     %8.1f ms\n", AppointmentSorts(20));
  std::printf("SortAppointments, 845 entries, distinct      %8.1f ms\n",
              AppointmentSorts(0xFFFFFFFFu));
  std::printf("SortTasks, 150 records, 5 dates              %8.1f ms\n", TaskSorts(5));
  std::printf("SortTasks, 150 records, 2000 dates           %8.1f ms\n", TaskSorts(2000));
  return 0;
}
