#include "report/tasks/task_entries.h"

#include <gtest/gtest.h>

namespace solmek {
namespace {

Task MakeTask(std::string description, DayNumber due, char sortChar, std::string shortText = "") {
  return Task{std::move(description), due, std::move(shortText), static_cast<uint8_t>(sortChar)};
}

TEST(TaskEntries, TextColumns) {
  Task shortOne = MakeTask("Call the garage", DayFromDate(14, 5, 1995), 'A', "Car");
  std::string t = TaskEntryText(shortOne);
  EXPECT_EQ(t.size(), 64u);
  EXPECT_EQ(t, "Call the garage" + std::string(34, ' ') + "Car" + std::string(11, ' ') + "A");
  Task full = MakeTask(std::string(50, 'x'), DayFromDate(14, 5, 1995), 'B', "0123456789");
  EXPECT_EQ(TaskEntryText(full).size(), 65u);
  EXPECT_EQ(TaskEntryText(full).back(), 'B');
}

// Bytes that would move the print position (a CR, LF or FF in the task file) become blanks:
// the line keeps its width and the page its shape.
TEST(TaskEntries, LayoutControlsInTheTaskBecomeBlanks) {
  Task odd = MakeTask("Line\rfeed\nform\fend", DayFromDate(14, 5, 1995), '\r',
                      "a\x1b"
                      "b\tc");
  std::string t = TaskEntryText(odd);
  EXPECT_EQ(t, "Line feed form end" + std::string(31, ' ') + "a b c" + std::string(9, ' ') + " ");
}

TEST(TaskEntries, SecondsHoursAndTheEndDate) {
  DayNumber d = DayFromDate(14, 5, 1995);
  std::vector<Task> tasks;
  for (int i = 0; i < 31; ++i) tasks.push_back(MakeTask("T", d, static_cast<char>('A' + i)));
  tasks.push_back(MakeTask("next day", AddDays(d, 1), 'A'));
  tasks.push_back(MakeTask("too late", AddDays(d, 2), 'A'));
  AppointmentTable table;
  AddTaskEntries(tasks, AddDays(d, 1), /*tasksFirst=*/true, table);
  ASSERT_EQ(table.Count(), 32);
  EXPECT_EQ(table.skipped, 0);  // a task after the end date is dropped, not skipped
  int expected[] = {2, 4, 6};   // seconds 3, 5, 7 are stored as 2, 4, 6 (two-second steps)
  for (int i = 0; i < 3; ++i) EXPECT_EQ(StampSecond(table.At(i + 1).stamp), expected[i]);
  EXPECT_EQ(StampSecond(table.At(29).stamp), 58);  // 3 + 2 * 28 = 59, kept as 58
  EXPECT_EQ(StampSecond(table.At(31).stamp), 58);  // capped
  EXPECT_EQ(StampSecond(table.At(32).stamp), 2);   // a new date starts again at 3
  EXPECT_EQ(StampHour(table.At(1).stamp), 0);
  EXPECT_EQ(table.At(1).kind, KindTask);

  AppointmentTable late;
  AddTaskEntries(tasks, d, /*tasksFirst=*/false, late);
  EXPECT_EQ(StampHour(late.At(1).stamp), 25);
  EXPECT_EQ(late.Count(), 31);
}

TEST(TaskEntries, FullTableCountsEveryTaskDueUpToTheEnd) {
  AppointmentTable table;
  while (table.NewEntry() != nullptr) {
  }
  DayNumber d = DayFromDate(14, 5, 1995);
  std::vector<Task> tasks{MakeTask("a", AddDays(d, -3), 'A'), MakeTask("b", d, 'A'),
                          MakeTask("c", AddDays(d, 9), 'A')};
  AddTaskEntries(tasks, d, true, table);
  EXPECT_EQ(table.skipped, 2);
}

}  // namespace
}  // namespace solmek
