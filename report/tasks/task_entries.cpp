// Task entries of the appointment table.
#include "report/tasks/task_entries.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/text.h"
#include "report/table/entry_format.h"

namespace solmek {
namespace {

// Task texts: the description column, the short-text column, then the sort character.
constexpr size_t kDescriptionWidth = 49;
constexpr size_t kShortTextWidth = 14;
// Seconds of the first task of a date, the step between tasks and the largest value.
constexpr int kFirstSeconds = 3;
constexpr int kSecondsStep = 2;
constexpr int kLastSeconds = 59;

}  // namespace

std::string TaskEntryText(const Task& task) {
  std::string text = PadRight(task.description, kDescriptionWidth);
  text += PadRight(task.shortText, kShortTextWidth);
  text += Cp437TextToUtf8(std::string(1, static_cast<char>(task.sortChar)));
  return BlankLayoutControls(Cut(text, EntryTextLimit));
}

void AddTaskEntries(const std::vector<Task>& sorted, DayNumber endDate, bool tasksFirst,
                    AppointmentTable& table) {
  const int hour = tasksFirst ? 0 : 25;
  int seconds = 0;
  for (size_t i = 0; i < sorted.size(); ++i) {
    const Task& task = sorted[i];
    if (task.dueDate > endDate) break;
    bool sameDate = i > 0 && sorted[i - 1].dueDate == task.dueDate;
    seconds = sameDate ? std::min(seconds + kSecondsStep, kLastSeconds) : kFirstSeconds;
    Appointment* entry = table.NewEntry();
    if (entry == nullptr) {
      ++table.skipped;
      continue;
    }
    entry->kind = KindTask;
    entry->stamp = MakeStamp(task.dueDate, hour, 0, seconds);
    entry->notes = nullptr;
    entry->text = TaskEntryText(task);
  }
}

}  // namespace solmek
