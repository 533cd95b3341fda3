// Task entries of the appointment table, made from the sorted tasks of a task list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/day_number.h"
#include "report/table/appointment_table.h"

namespace solmek {

/// The fields of one task that the report uses.
struct Task {
  std::string description;  // at most 50 characters in the task file
  DayNumber dueDate{};
  std::string shortText;  // at most 10 characters in the task file
  uint8_t sortChar = ' ';
};

/// The text of a task entry: the task's `description` padded to 49 (a longer one stays
/// whole), the short text padded to 14, the sort character; cut to 65.
std::string TaskEntryText(const Task& task);

/// Adds one `KindTask` entry per task, walking `sorted` from the first until a task is due
/// after `endDate`. Tasks of one date get the seconds 3, 5, 7, ... (at most 59) so that they
/// keep their order in the table sort; the hour is 0 when `tasksFirst` (before the day's
/// appointments), else 25 (after them). A task that finds the table full counts as skipped.
void AddTaskEntries(const std::vector<Task>& sorted, DayNumber endDate, bool tasksFirst,
                    AppointmentTable& table);

}  // namespace solmek
