/*
 * Takes task files from raw bytes to table entries. Reading is checked on real files for the
 * failures that depend on the file system, and in memory for cuts, limits and field decoding. The
 * sort is compared with std::stable_sort by key, and its order for equal keys is pinned
 * separately. The last group runs read, sort, decode and enter in that order, then looks at the
 * resulting table. Random inputs come from fixed seeds, so a failing round can be repeated.
 */
#include "report/tasks/task_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/text.h"
#include "report/tasks/task_entries.h"
#include "tests/support/as_nobody.h"
#include "tests/support/task_builder.h"

namespace solmek {
namespace {

using testing::DaysSince1900;
using testing::TaskFileBuilder;
using testing::TaskSpec;

constexpr size_t kRecord = 430;

// Goes straight to the ByteFile overload, so the checks on the name and the kind of file play no
// part here.
TaskFileResult ReadBytes(std::vector<uint8_t> bytes) {
  MemoryByteFile file(std::move(bytes));
  return ReadTaskFile(file);
}

// `count` records, each with its number in the short text so that the order read can be seen.
TaskFileBuilder Numbered(int count) {
  TaskFileBuilder b;
  for (int i = 0; i < count; ++i) {
    b.Add({.description = "task " + std::to_string(i), .shortText = std::to_string(i)});
  }
  return b;
}

// Each test gets a new folder of its own, removed with all its contents afterwards, so file names
// cannot clash between tests.
class TaskFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/solmek_tasks_XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string File(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
};

TEST_F(TaskFileOnDisk, FailureCases) {
  Numbered(3).WriteTo(File("three.dat"));
  TaskFileBuilder().WriteTo(File("empty.dat"));
  TaskFileBuilder().AddBytes(std::vector<uint8_t>(429, 'x')).WriteTo(File("short.dat"));
  // 3 * 430 + 10 bytes: three whole records are read before the 10 left over fail the file, and
  // the empty result below shows that those three are dropped too.
  Numbered(3).AddBytes(std::vector<uint8_t>(10, 0)).WriteTo(File("cut.dat"));
  std::filesystem::create_directory(File("dir.dat"));
  mkfifo(File("pipe.dat").c_str(), 0600);
  struct Case {
    std::string path;
    TaskFileStatus status;
  } cases[] = {
      {"", TaskFileStatus::kNoName},
      {File("none.dat"), TaskFileStatus::kMissing},
      {File("THREE.DAT"), TaskFileStatus::kMissing},  // looked up under the name as given
      {File("dir.dat"), TaskFileStatus::kNotAFile},
      {File("pipe.dat"), TaskFileStatus::kNotAFile},  // never opened, so the read never blocks
      {File("empty.dat"), TaskFileStatus::kEmpty},
      {File("short.dat"), TaskFileStatus::kNoWholeRecord},
      {File("cut.dat"), TaskFileStatus::kPartialRecord},
  };
  for (const Case& c : cases) {
    TaskFileResult r = ReadTaskFile(c.path);
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_FALSE(r.Ok()) << c.path;
    EXPECT_TRUE(r.records.empty()) << c.path;
  }
  TaskFileResult r = ReadTaskFile(File("three.dat"));
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.records.size(), 3u);
}

TEST_F(TaskFileOnDisk, UnopenableFile) {
  if (geteuid() == 0) {
    // Root opens every file: this test runs again in this test program as the user nobody,
    // in a folder of its own.
    if (!testing::CanRunAsNobody()) GTEST_SKIP() << "no setpriv to drop root";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Resolved in this process, because in another one the link would name that process's program.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    // The child is not root, so it passes over this branch and checks the locked file below. A
    // gtest program ends with 0 when none of its tests failed.
    EXPECT_EQ(testing::RunAndWait(testing::AsNobody({self, filter})), 0);
    return;
  }
  Numbered(1).WriteTo(File("locked.dat"));
  // With mode 0 stat still succeeds, since it needs no right to read the file itself; only the
  // open fails. That is what separates kCannotOpen from kMissing.
  chmod(File("locked.dat").c_str(), 0);
  EXPECT_EQ(ReadTaskFile(File("locked.dat")).status, TaskFileStatus::kCannotOpen);
}

// Reads fail from the second record on.
class FailingFile final : public ByteFile {
 public:
  // The size promises three whole records, so the reader's length checks pass and only the short
  // read at offset 430 can end it.
  uint64_t Size() const override { return 3 * kRecord; }
  size_t ReadAt(uint64_t offset, uint8_t* into, size_t count) override {
    if (offset > 0) return 0;
    std::fill_n(into, count, 0);
    return count;
  }
};

TEST(TaskFile, ReadErrorDiscardsTheRecordsBefore) {
  FailingFile file;
  TaskFileResult r = ReadTaskFile(file);
  EXPECT_EQ(r.status, TaskFileStatus::kReadError);
  EXPECT_TRUE(r.records.empty());
}

TEST(TaskFile, EveryCutOfAFile) {
  std::vector<uint8_t> whole = Numbered(3).Build();
  // Of the lengths 0 to 1290 only 430, 860 and 1290 succeed. Length 0 is an empty file, 1 to 429
  // hold no whole record, and the others end inside the second or third one.
  for (size_t length = 0; length <= whole.size(); ++length) {
    TaskFileResult r = ReadBytes({whole.begin(), whole.begin() + static_cast<long>(length)});
    if (length > 0 && length % kRecord == 0) {
      ASSERT_TRUE(r.Ok()) << length;
      EXPECT_EQ(r.records.size(), length / kRecord);
    } else {
      EXPECT_FALSE(r.Ok()) << length;
      EXPECT_TRUE(r.records.empty()) << length;
    }
  }
}

TEST(TaskFile, OnlyTheFirst150Records) {
  // The short texts show that the 150 records kept are the first ones, in file order. The reader's
  // loop stops on the count before it looks at what is left, so 3 stray bytes after record 150 go
  // unseen, while after record 149 they are met as a partial record.
  TaskFileResult r = ReadBytes(Numbered(200).Build());
  ASSERT_TRUE(r.Ok());
  ASSERT_EQ(r.records.size(), 150u);
  for (size_t i = 0; i < r.records.size(); ++i) {
    EXPECT_EQ(DecodeTask(r.records[i]).shortText, std::to_string(i));
  }
  // A cut record after the first 150 is never reached.
  EXPECT_TRUE(ReadBytes(Numbered(150).AddBytes({1, 2, 3}).Build()).Ok());
  // One within them spoils the whole file.
  EXPECT_EQ(ReadBytes(Numbered(149).AddBytes({1, 2, 3}).Build()).status,
            TaskFileStatus::kPartialRecord);
}

TEST(TaskFile, DecodesTheFields) {
  // The two bytes of 0x8123 differ, so reading them in the wrong order would give 0x2381.
  TaskSpec spec{.description = "Send the quarterly figures",
                .shortText = "Office",
                .sortChar = 'Q',
                .dueDay = 0x8123,
                .fill = 0xFF};
  TaskFileResult r = ReadBytes(TaskFileBuilder().Add(spec).Build());
  ASSERT_TRUE(r.Ok());
  Task t = DecodeTask(r.records[0]);
  EXPECT_EQ(t.description, "Send the quarterly figures");
  EXPECT_EQ(t.shortText, "Office");
  EXPECT_EQ(t.sortChar, 'Q');
  EXPECT_EQ(t.dueDate, DayNumber{0x8123});
  // The record is kept as read, the task manager's own bytes included.
  EXPECT_EQ(r.records[0].bytes[429], 0xFF);
}

TEST(TaskFile, LengthBytesStayWithinTheirFields) {
  // One above the capacity is the telling case: a description of 51 would take in the first byte
  // of the due date at offset 51, and a short text of 11 the sort character at offset 64.
  struct Case {
    int descriptionLength;
    int shortTextLength;
    size_t description;
    size_t shortText;
  } cases[] = {
      {0, 0, 0, 0},
      {50, 10, 50, 10},
      {51, 11, 50, 10},
      {255, 255, 50, 10},
  };
  for (const Case& c : cases) {
    TaskSpec spec{.description = std::string(50, 'd'),
                  .shortText = std::string(10, 's'),
                  .descriptionLength = c.descriptionLength,
                  .shortTextLength = c.shortTextLength};
    Task t = DecodeTask(ReadBytes(TaskFileBuilder().Add(spec).Build()).records.at(0));
    EXPECT_EQ(t.description, std::string(c.description, 'd')) << c.descriptionLength;
    EXPECT_EQ(t.shortText, std::string(c.shortText, 's')) << c.shortTextLength;
    // A description of 50 is one over its 49 column and stays whole: 50 + 14 + 1 = 65. Shorter
    // ones are padded to 49, which gives 64.
    EXPECT_EQ(TaskEntryText(t).size(), 64u + (c.description == 50 ? 1 : 0));
  }
}

// The due date is given as a raw day number, so values that no calendar date in the tests would
// produce can be tried as well.
TaskRecord RecordOf(int due, char sortChar) {
  TaskRecord r;
  std::vector<uint8_t> bytes = TaskFileBuilder::Record({.sortChar = sortChar, .dueDay = due});
  std::copy(bytes.begin(), bytes.end(), r.bytes.begin());
  return r;
}

TEST(TaskFile, TaskOrder) {
  // Equal keys must give false, as a sort needs a strict order. 0xE0 is 224 unsigned and follows
  // 'A' (65); as a signed char it would be -32 and come first.
  struct Case {
    int dueA;
    char charA;
    int dueB;
    char charB;
    bool before;
  } cases[] = {
      {100, 'Z', 101, 'A', true},
      {101, 'A', 100, 'Z', false},
      {100, 'A', 100, 'B', true},
      {100, 'B', 100, 'A', false},
      {100, 'A', 100, 'A', false},
      {0x7FFF, 'A', 0x8000, 'A', true},                // day numbers unsigned
      {100, 'A', 100, static_cast<char>(0xE0), true},  // characters unsigned
      {0xFFFF, 'A', 65378, 'A', false},                // an invalid date sorts last
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TaskBefore(RecordOf(c.dueA, c.charA), RecordOf(c.dueB, c.charB)), c.before)
        << c.dueA << c.charA << " " << c.dueB << c.charB;
  }
}

// A record's key and a tag that tells records of equal keys apart.
std::tuple<int, int, int> KeyAndTag(const TaskRecord& r) {
  // Bytes 100 and 101 lie in the part of the record, from offset 65 on, that neither the order nor
  // the decoding looks at, so a tag there cannot influence the sort.
  return {r.DueDate().value, r.SortChar(), r.bytes[100] | (r.bytes[101] << 8)};
}

TEST(TaskFile, SortAgreesWithAPlainSortOnRandomFiles) {
  std::mt19937 random(1995);
  for (int round = 0; round < 2000; ++round) {
    const int count = static_cast<int>(random() % (TaskLimit + 1));
    // Small key ranges in some rounds, so that equal keys are common; 150 equal keys in others.
    const int days = round % 3 == 0 ? 1 : 1 + static_cast<int>(random() % 400);
    const int chars = round % 3 == 0 ? 1 : 1 + static_cast<int>(random() % 256);
    std::vector<TaskRecord> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      // Due dates reach 399 * 97 = 38703, past 0x7FFF yet within 16 bits. The two draws may be
      // made in either order; that does no harm here, because the result is compared with a sort
      // of the same records.
      records[static_cast<size_t>(i)] =
          RecordOf(static_cast<int>(random() % static_cast<unsigned>(days)) * 97,
                   static_cast<char>(random() % static_cast<unsigned>(chars)));
      records[static_cast<size_t>(i)].bytes[100] = static_cast<uint8_t>(i & 0xFF);
      records[static_cast<size_t>(i)].bytes[101] = static_cast<uint8_t>(i >> 8);
    }
    std::vector<TaskRecord> sorted = records;
    ASSERT_TRUE(SortTasks(sorted));
    std::vector<TaskRecord> plain = records;
    // SortTasks is not stable, so records of equal keys may stand elsewhere than in the plain
    // sort. Only the keys are compared position by position.
    std::stable_sort(plain.begin(), plain.end(), TaskBefore);
    for (size_t i = 0; i < sorted.size(); ++i) {
      ASSERT_EQ(sorted[i].DueDate(), plain[i].DueDate()) << "round " << round << " at " << i;
      ASSERT_EQ(sorted[i].SortChar(), plain[i].SortChar()) << "round " << round << " at " << i;
    }
    // Whole records move: the same records come out, each once.
    std::vector<std::tuple<int, int, int>> a, b;
    for (const TaskRecord& r : sorted) a.push_back(KeyAndTag(r));
    for (const TaskRecord& r : records) b.push_back(KeyAndTag(r));
    // Ordering both lists by key and tag takes the arrangement out of the comparison. A record
    // lost while another was doubled would still show, even among equal keys.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    ASSERT_EQ(a, b) << "round " << round;
  }
}

TEST(TaskFile, SortIsRepeatable) {
  std::vector<TaskRecord> records;
  for (int i = 0; i < TaskLimit; ++i) {
    // With all keys equal the comparison settles nothing, and the order rests on the pivots alone.
    // A generator that kept its state from one call to the next could make the two results differ.
    records.push_back(RecordOf(100, 'A'));
    records.back().bytes[100] = static_cast<uint8_t>(i);
  }
  std::vector<TaskRecord> first = records, second = records;
  ASSERT_TRUE(SortTasks(first));
  ASSERT_TRUE(SortTasks(second));
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].bytes, second[i].bytes);
}

// Records of equal keys are ordered by the sort alone, and a day's tasks keep that order on
// the pages: it is pinned here, for small files by the records' numbers and for larger random
// ones by a digest of the order.
std::vector<int> SortedNumbers(const std::vector<std::pair<int, char>>& keys) {
  std::vector<TaskRecord> records;
  for (size_t i = 0; i < keys.size(); ++i) {
    records.push_back(RecordOf(keys[i].first, keys[i].second));
    // The number has one byte, so a list must stay below 256 keys; TaskLimit keeps it to 150.
    records.back().bytes[100] = static_cast<uint8_t>(i);
  }
  // An ASSERT cannot be used here: it leaves by a plain return, which a function with a result
  // does not allow.
  EXPECT_TRUE(SortTasks(records));
  std::vector<int> order;
  for (const TaskRecord& r : records) order.push_back(r.bytes[100]);
  return order;
}

TEST(TaskFile, SortLeavesEqualKeysInTheirKnownOrder) {
  // `order` lists, for each place in the result, the record's number in the input. In the third
  // case the four 'A' records 3, 5, 1, 7 come first, then the 'B' records 6, 0, 2, 4. Changing the
  // pivot choice, the partitioning or the order in which parts are sorted can alter these lists
  // though the keys remain correctly sorted.
  struct Case {
    std::vector<std::pair<int, char>> keys;
    std::vector<int> order;
  };
  const Case cases[] = {
      {{{9, 'A'}, {9, 'A'}}, {1, 0}},
      {{{9, 'A'}, {9, 'A'}, {9, 'A'}, {9, 'A'}, {9, 'A'}, {9, 'A'}, {9, 'A'}, {9, 'A'}},
       {5, 4, 7, 6, 1, 0, 3, 2}},
      {{{9, 'B'}, {9, 'A'}, {9, 'B'}, {9, 'A'}, {9, 'B'}, {9, 'A'}, {9, 'B'}, {9, 'A'}},
       {3, 5, 1, 7, 6, 0, 2, 4}},
      {{{8, 'A'},
        {9, 'A'},
        {8, 'B'},
        {8, 'A'},
        {9, 'A'},
        {8, 'B'},
        {7, 'C'},
        {8, 'A'},
        {9, 'A'},
        {7, 'C'}},
       {6, 9, 7, 3, 0, 2, 5, 4, 8, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(SortedNumbers(c.keys), c.order);
  std::mt19937 random(11);
  std::vector<uint64_t> digests;
  for (int round = 0; round < 6; ++round) {
    // Round 0 takes the full 150 without drawing a count, and its due dates are all 0, so only
    // three different keys occur. Later rounds allow one more date each, up to six.
    int count = round == 0 ? TaskLimit : static_cast<int>(random() % (TaskLimit + 1));
    std::vector<std::pair<int, char>> keys;
    for (int i = 0; i < count; ++i) {
      // Drawn one by one: the order in which a call's arguments are worked out is the
      // compiler's, and the digests must not depend on it.
      const char sortChar = static_cast<char>('A' + random() % 3);
      const int due = static_cast<int>(random() % (1 + round));
      keys.emplace_back(due, sortChar);
    }
    uint64_t h = 1469598103934665603u;
    // Multiplying after each number makes the digest depend on the order and not just on which
    // numbers occur. The product wraps at 64 bits, which is well defined for unsigned values.
    for (int n : SortedNumbers(keys)) h = (h ^ static_cast<uint64_t>(n)) * 1099511628211u;
    digests.push_back(h);
  }
  // These values depend on the drawing above as much as on the sort: another seed, or one draw
  // more or less, changes them too.
  EXPECT_EQ(digests, (std::vector<uint64_t>{7641872997658920500u, 2839225457167784542u,
                                            9936834245742368328u, 12935911141992180062u,
                                            12416187303715458526u, 520917724526014180u}));
}

TEST(TaskFile, SortRefusesMoreThanAFileGives) {
  std::vector<TaskRecord> records;
  // 151 records in falling date order, from 1000 down to 850, so that even a partial sort before
  // the refusal would show in the bytes. The limit itself is still accepted, as the last check
  // shows.
  for (int i = 0; i <= TaskLimit; ++i) records.push_back(RecordOf(1000 - i, 'A'));
  std::vector<TaskRecord> before = records;
  EXPECT_FALSE(SortTasks(records));
  for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].bytes, before[i].bytes);
  EXPECT_TRUE(SortTasks(std::span(records).first(TaskLimit)));
}

// The whole task input as the run does it: read, sort, decode, enter.
AppointmentTable EnterTasks(const TaskFileBuilder& file, DayNumber endDate, bool tasksFirst,
                            AppointmentTable table = {}) {
  TaskFileResult r = ReadBytes(file.Build());
  EXPECT_TRUE(r.Ok());
  // Sorting has to come before entering: AddTaskEntries stops at the first task due after the end
  // date and restarts the seconds whenever the date changes from one task to the next.
  EXPECT_TRUE(SortTasks(r.records));
  AddTaskEntries(DecodeTasks(r.records), endDate, tasksFirst, table);
  // The table is taken by value and handed back, so a caller with a filled one moves it in and
  // assigns the result.
  return table;
}

DayNumber Day(int year, int month, int day) {
  // The arguments run year, month, day.
  return DayNumber{static_cast<uint16_t>(DaysSince1900(year, month, day))};
}

TEST(TaskInput, ThreeTasksOfOneDayComeOutBySortCharacter) {
  TaskFileBuilder file;
  file.Add({.description = "third", .year = 2026, .month = 12, .day = 15, .sortChar = 'C'})
      .Add({.description = "first", .year = 2026, .month = 12, .day = 15, .sortChar = 'A'})
      .Add({.description = "second", .year = 2026, .month = 12, .day = 15, .sortChar = 'B'});
  AppointmentTable table = EnterTasks(file, Day(2026, 12, 20), true);
  SortAppointments(table);
  ASSERT_EQ(table.Count(), 3);
  const char* order[] = {"first", "second", "third"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(table.At(i + 1).text.substr(0, 7), PadRight(order[i], 7));
    EXPECT_EQ(table.At(i + 1).text.back(), 'A' + i);
    EXPECT_EQ(StampDay(table.At(i + 1).stamp), Day(2026, 12, 15));
  }
  // Seconds 3, 5 and 7; the packed time keeps them in two-second steps.
  EXPECT_EQ(table.At(1).stamp.value & 0xFFFF, 1u);
  // With hour and minute 0 the low 16 bits hold just the halved seconds: 3 gives 1, 5 gives 2 and
  // 7 gives 3. The three stamps therefore stay distinct and the table sort keeps the tasks in
  // order.
  EXPECT_EQ(table.At(2).stamp.value & 0xFFFF, 2u);
  EXPECT_EQ(table.At(3).stamp.value & 0xFFFF, 3u);
}

TEST(TaskInput, PastDueTasksAreEnteredLaterOnesAreNot) {
  TaskFileBuilder file;
  file.Add({.description = "after the end", .year = 2026, .month = 12, .day = 21})
      .Add({.description = "past due", .year = 2026, .month = 12, .day = 1, .shortText = "Office"})
      .Add({.description = "on the end date", .year = 2026, .month = 12, .day = 20});
  // Sorting moves the task of the 21st from the front to the end, where the walk stops. It stops
  // before asking the table for an entry, so nothing is counted as skipped.
  AppointmentTable table = EnterTasks(file, Day(2026, 12, 20), true);
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(table.skipped, 0);
  EXPECT_EQ(StampDay(table.At(1).stamp), Day(2026, 12, 1));
  EXPECT_EQ(table.At(1).kind, KindTask);
  EXPECT_EQ(table.At(1).text,
            "past due" + std::string(41, ' ') + "Office" + std::string(8, ' ') + "A");
  EXPECT_EQ(table.At(1).notes, nullptr);
  EXPECT_EQ(StampDay(table.At(2).stamp), Day(2026, 12, 20));
}

TEST(TaskInput, EntryTextsOf64And65Characters) {
  TaskFileBuilder file;
  // The first description fills its 49 column exactly. The second, of 50, moves the rest one place
  // to the right, and its sort character lands on the 65th and last place an entry has.
  file.Add({.description = std::string(49, 'a'), .shortText = "0123456789", .sortChar = 'A'})
      .Add({.description = std::string(50, 'b'), .shortText = "0123456789", .sortChar = 'B'});
  AppointmentTable table = EnterTasks(file, Day(1995, 5, 14), true);
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(table.At(1).text, std::string(49, 'a') + "0123456789    A");
  EXPECT_EQ(table.At(2).text, std::string(50, 'b') + "0123456789    B");
}

TEST(TaskInput, TasksFirstPlacesTasksWithinTheDay) {
  const DayNumber d = Day(2026, 12, 15);
  for (bool tasksFirst : {true, false}) {
    AppointmentTable table;
    auto add = [&](uint16_t kind, int hour, int minute, const char* text) {
      Appointment* a = table.NewEntry();
      a->kind = kind;
      a->stamp = MakeStamp(d, hour, minute, 0);
      a->text = text;
    };
    // Entered out of order, so the final order is the sort's work. The task's stamp is 00:00:03,
    // between the day entry at 00:00:00 and "early" at 00:01, or else hour 25, after "late" at
    // 23:30.
    add(KindTimed, 23, 30, "late");
    add(KindTimed, 0, 1, "early");
    add(KindDay, 0, 0, "day");
    table = EnterTasks(
        TaskFileBuilder().Add({.description = "task", .year = 2026, .month = 12, .day = 15}), d,
        tasksFirst, std::move(table));
    SortAppointments(table);
    std::vector<std::string> order;
    // Five characters, because a task's text is padded and gives "task " with a blank, while the
    // entries added by hand keep their bare texts.
    for (int i = 1; i <= table.Count(); ++i) order.push_back(table.At(i).text.substr(0, 5));
    std::vector<std::string> expected =
        tasksFirst ? std::vector<std::string>{"day", "task ", "early", "late"}
                   : std::vector<std::string>{"day", "early", "late", "task "};
    EXPECT_EQ(order, expected) << tasksFirst;
    int taskAt = tasksFirst ? 2 : 4;
    EXPECT_EQ(StampHour(table.At(taskAt).stamp), tasksFirst ? 0 : 25);
  }
}

TEST(TaskInput, FullTableCountsEveryTaskDueUpToTheEnd) {
  AppointmentTable table;
  // Fills the table up to its limit. The refused call that ends the loop adds nothing to
  // `skipped`; the counting is done in AddTaskEntries.
  while (table.NewEntry() != nullptr) {
  }
  TaskFileBuilder file;
  for (int day = 1; day <= 31; ++day) file.Add({.year = 2026, .month = 12, .day = day});
  table = EnterTasks(file, Day(2026, 12, 20), true, std::move(table));
  EXPECT_EQ(table.Count(), AppointmentLimit);
  // Tasks due on the 1st to the 20th each find the table full and are counted; the one of the 21st
  // ends the walk, so the last 11 are not.
  EXPECT_EQ(table.skipped, 20);
}

}  // namespace
}  // namespace solmek
