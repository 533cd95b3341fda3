// Tasks on the report pages of the real program: past due tasks on the first page only, the
// order of one day's tasks, the end of the range, TasksFirst on and off, a full table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/defaults_block.h"
#include "tests/support/calendar_builder.h"
#include "tests/support/patched_program.h"
#include "tests/support/program_runner.h"
#include "tests/support/task_builder.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;
const std::string kExamples = std::string(SOURCE_DIR) + "/examples/";

// Box lines of the sample task file (examples/RTM.DAT).
const std::string kPastDue[] = {
    "|12/04 PAST DUE: Send the quarterly figures to the office         Office      |",
    "|12/09 PAST DUE: Renew the parking permit                         Car         |",
    "|12/11 PAST DUE: Return the library books                         Home        |",
};
const std::string kDueOn15th[] = {
    "|12/15 Task Due: Call the garage about the winter tyres           Car         |",
    "|12/15 Task Due: Pay the electricity bill                         Bills       |",
    "|12/15 Task Due: Order the Christmas cards                        Home        |",
};

using Page = std::vector<std::string>;

/// The pages of a disk-file report, each as its lines (split at CR LF, form feeds removed).
std::vector<Page> Pages(const std::string& report) {
  std::vector<Page> pages;
  size_t start = 0;
  for (size_t ff = report.find('\x0c'); ff != std::string::npos; ff = report.find('\x0c', start)) {
    std::string text = report.substr(start, ff - start);
    Page page;
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      page.push_back(text.substr(at, end - at));
    pages.push_back(page);
    start = ff + 1;
  }
  return pages;
}

/// Index of the first line of `page` that starts with `prefix`, or -1.
int LineStarting(const Page& page, const std::string& prefix) {
  for (size_t i = 0; i < page.size(); ++i) {
    if (page[i].starts_with(prefix)) return static_cast<int>(i);
  }
  return -1;
}

bool Holds(const Page& page, const std::string& text) {
  return std::any_of(page.begin(), page.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

std::string Show(const Page& page) {
  std::string s;
  for (const auto& line : page) s += line + "\n";
  return s;
}

class TaskPages : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(kExamples + "PERSONAL.APP", dir_.File("PERSONAL.APP"));
    std::filesystem::copy_file(kExamples + "RTM.DAT", dir_.File("RTM.DAT"));
  }

  /// Runs with /T and the sample task file on Monday 14 December 2026; gives the pages.
  std::vector<Page> Run(std::vector<std::string> args, const std::string& program = kSolmek) {
    args.insert(args.end(), {"/T", "RTM.DAT", "/F", "out.rpt"});
    ProgramRun r = RunProgram(program, args,
                              {.workingDirectory = dir_.Path(), .fakeTime = "2026-12-14 08:30:00"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Pages(ReadFile(dir_.File("out.rpt")));
  }

  /// A copy of the program with TasksFirst cleared in its defaults block.
  std::string TasksLastProgram() {
    return PatchedProgram(kSolmek, dir_,
                          [](DefaultsBlock& b) { b.SetByte(defaults_offset::kTasksFirst, 0); });
  }

  TempDir dir_;
};

TEST_F(TaskPages, PastDueTasksOnTheFirstPageOnly) {
  const std::vector<std::string> cases[] = {
      {"/W", "2", "/B", "12/14/26"},
      {"/D", "2", "/B", "12/14/26"},
      {"/M", "2", "/B", "01/01/27"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    std::vector<Page> pages = Run(args);
    ASSERT_EQ(pages.size(), 2u);
    // In the box, in due date order, ahead of the range's own tasks (on a daily page the
    // note of the day's banner comes before them).
    int header = LineStarting(pages[0], " ========================= N O T E S");
    int first = LineStarting(pages[0], kPastDue[0]);
    ASSERT_GE(header, 0) << Show(pages[0]);
    ASSERT_GT(first, header) << Show(pages[0]);
    for (int i = 1; i < 3; ++i) {
      ASSERT_LT(static_cast<size_t>(first + i), pages[0].size());
      EXPECT_EQ(pages[0][static_cast<size_t>(first + i)], kPastDue[i]) << Show(pages[0]);
    }
    int due = LineStarting(pages[0], "|12/14 Task Due: ");
    if (due >= 0) {
      EXPECT_GT(due, first + 2);
    }
    EXPECT_FALSE(Holds(pages[1], "PAST DUE: ")) << Show(pages[1]);
    EXPECT_FALSE(Holds(pages[1], "Send the quarterly figures")) << Show(pages[1]);
  }
  // A monthly report begins on the first of the month: these tasks are due within it.
  std::vector<Page> month = Run({"/M", "/B", "12/14/26"});
  ASSERT_EQ(month.size(), 1u);
  EXPECT_FALSE(Holds(month[0], "PAST DUE: ")) << Show(month[0]);
  EXPECT_EQ(LineStarting(month[0], "|12/04 Task Due: Send the quarterly figures"),
            LineStarting(month[0], " ========================= N O T E S") + 1);
}

TEST_F(TaskPages, TasksOfOneDayInSortCharacterOrder) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"/W", "/B", "12/14/26"},
                                               {"/D", "/B", "12/15/26"},
                                               {"/M", "/B", "12/14/26"}}) {
    SCOPED_TRACE(args[0]);
    std::vector<Page> pages = Run(args);
    ASSERT_EQ(pages.size(), 1u);
    int first = LineStarting(pages[0], kDueOn15th[0]);
    ASSERT_GE(first, 0) << Show(pages[0]);
    ASSERT_LT(static_cast<size_t>(first + 2), pages[0].size());
    EXPECT_EQ(pages[0][static_cast<size_t>(first + 1)], kDueOn15th[1]);
    EXPECT_EQ(pages[0][static_cast<size_t>(first + 2)], kDueOn15th[2]);
  }
}

TEST_F(TaskPages, TasksDueAfterTheRangeAreAbsent) {
  std::vector<Page> one = Run({"/W", "/B", "12/14/26"});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_TRUE(Holds(one[0], "12/18 Task Due: Collect the dry cleaning")) << Show(one[0]);
  EXPECT_FALSE(Holds(one[0], "Submit the travel expenses")) << Show(one[0]);
  EXPECT_FALSE(Holds(one[0], "Plan the New Year party")) << Show(one[0]);

  std::vector<Page> two = Run({"/W", "2", "/B", "12/14/26"});
  ASSERT_EQ(two.size(), 2u);
  EXPECT_TRUE(Holds(two[1], "|12/22 Task Due: Submit the travel expenses")) << Show(two[1]);
  EXPECT_FALSE(Holds(two[0], "Plan the New Year party"));
  EXPECT_FALSE(Holds(two[1], "Plan the New Year party"));
}

// A day with an appointment at 00:01 that has a note, and a later one.
void WriteEarlyDay(const std::string& path) {
  DayRecord d{.year = 2026, .month = 12, .day = 15};
  d.items = {{.hour = 0, .minute = 1, .text = "Night delivery", .noteRef = 2},
             {.hour = 9, .text = "Dentist"}};
  d.notes[2] = "Gate code at the back";
  CalendarBuilder().Add(d).WriteTo(path);
}

TEST_F(TaskPages, TasksFirstPutsTasksBeforeTheDaysAppointments) {
  WriteEarlyDay(dir_.File("PERSONAL.APP"));
  const std::string note = "|12/15 12:01a Gate code at the back";
  std::vector<Page> pages = Run({"/D", "/B", "12/15/26"});
  ASSERT_EQ(pages.size(), 1u);
  const Page& p = pages[0];
  // The tasks stay out of the slots and come first in the box, before the 00:01 note.
  EXPECT_FALSE(Holds(p, "|01:00a ")) << Show(p);
  EXPECT_FALSE(Holds(p, "|12:00a Call the garage")) << Show(p);
  int task = LineStarting(p, kDueOn15th[0]);
  int noteLine = LineStarting(p, note);
  ASSERT_GE(task, 0) << Show(p);
  ASSERT_GE(noteLine, 0) << Show(p);
  EXPECT_EQ(noteLine, task + 3) << Show(p);
  EXPECT_LT(LineStarting(p, "|12:01a Night delivery"), LineStarting(p, "|09:00a Dentist"));
}

TEST_F(TaskPages, TasksLastFollowTheLastAppointmentAtOneAm) {
  WriteEarlyDay(dir_.File("PERSONAL.APP"));
  std::vector<Page> pages = Run({"/D", "/B", "12/15/26"}, TasksLastProgram());
  ASSERT_EQ(pages.size(), 1u);
  const Page& p = pages[0];
  // In the slots right after the last appointment, at the stored hour 25 taken modulo 24.
  int dentist = LineStarting(p, "|09:00a Dentist");
  ASSERT_GE(dentist, 0) << Show(p);
  const std::string slots[] = {"|01:00a Call the garage about the winter ty     |",
                               "|01:00a Pay the electricity bill                |",
                               "|01:00a Order the Christmas cards               |"};
  int at = dentist;
  while (static_cast<size_t>(at + 1) < p.size() && p[static_cast<size_t>(at + 1)].find(" ____") < 9)
    ++at;  // empty half-hour slots after the appointment
  for (int i = 0; i < 3; ++i) {
    ASSERT_LT(static_cast<size_t>(at + 1 + i), p.size());
    EXPECT_TRUE(p[static_cast<size_t>(at + 1 + i)].starts_with(slots[i])) << Show(p);
  }
  // In the box the 00:01 note now comes first, the tasks after it.
  int noteLine = LineStarting(p, "|12/15 12:01a Gate code at the back");
  ASSERT_GE(noteLine, 0) << Show(p);
  EXPECT_EQ(LineStarting(p, kDueOn15th[0]), noteLine + 1) << Show(p);
}

TEST_F(TaskPages, FullTableCountsTheSkippedTasks) {
  // The day entry and 844 appointments fill the table's 845 entries.
  DayRecord fill{.year = 2026, .month = 12, .day = 14, .text = "Busy"};
  for (int i = 0; i < 844; ++i) fill.items.push_back({.hour = 10, .text = "Item"});
  CalendarBuilder().Add(fill).WriteTo(dir_.File("PERSONAL.APP"));
  ProgramRun r = RunProgram(kSolmek, {"/W", "/B", "12/14/26", "/T", "/F", "out.rpt"},
                            {.workingDirectory = dir_.Path(), .fakeTime = "2026-12-14 08:30:00"});
  EXPECT_EQ(r.exitCode, 0);
  // Ten tasks are due up to Sunday 12/20 (three of them past due); 12/22 and 12/30 are not
  // counted.
  EXPECT_NE(r.err.find("  *** Warning: Appointment Limit Exceeded.  10 Appointment Records "
                       "Skipped!\nPress any key to continue..."),
            std::string::npos)
      << r.err;
  std::string report = ReadFile(dir_.File("out.rpt"));
  EXPECT_EQ(report.find("Task Due: "), std::string::npos);
  EXPECT_EQ(report.find("PAST DUE: "), std::string::npos);
}

}  // namespace
}  // namespace solmek::testing
