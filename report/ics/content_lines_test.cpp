// Deeply nested components: held back beyond the limit, never a crash, the rest of the file read.
#include "report/ics/content_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/ics/ics_reader.h"

namespace solmek {
namespace {

std::string Repeat(std::string_view line, int times) {
  std::string text;
  text.reserve(line.size() * times);
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

std::string Event(std::string_view uid, std::string_view day) {
  std::string text = "BEGIN:VEVENT\r\nUID:";
  text += uid;
  text += "\r\nDTSTART:20261214T";
  text += day;
  text += "\r\nSUMMARY:";
  text += uid;
  text += "\r\nEND:VEVENT\r\n";
  return text;
}

// `levels` components nested inside one event of the calendar, between two plain events.
std::string NestedCalendar(int levels, std::string_view begin = "BEGIN:VEVENT\r\n") {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + Event("before", "090000");
  text += Repeat(begin, levels);
  text += Repeat("END:VEVENT\r\n", levels);
  text += Event("after", "100000");
  text += "END:VCALENDAR\r\n";
  return text;
}

struct Read {
  ICalendarResult result;
  std::vector<std::string> texts;
};

Read ReadDay(const std::string& ics) {
  AppointmentTable table;
  ICalendarSettings settings{.beginDate = DayFromDate(14, 12, 2026),
                             .endDate = DayFromDate(14, 12, 2026)};
  Read read{ReadICalendar(ics, settings, table), {}};
  for (int i = 1; i <= table.Count(); ++i) {
    std::string text = table.At(i).text;
    text.erase(text.find_last_not_of(' ') + 1);
    read.texts.push_back(text);
  }
  return read;
}

// The calendar itself is the first level, so 63 events nested in one another reach the limit.
TEST(Nesting, DepthsAroundTheLimit) {
  struct Case {
    int levels;
    bool tooDeep;
  } cases[] = {{1, false}, {kNestingLimit - 1, false}, {kNestingLimit, true}, {70000, true}};
  for (const Case& c : cases) {
    Read read = ReadDay(NestedCalendar(c.levels));
    if (c.tooDeep) {
      ASSERT_TRUE(read.result.problem) << c.levels;
      EXPECT_EQ(*read.result.problem, kTooDeepReason) << c.levels;
    } else {
      EXPECT_FALSE(read.result.problem) << c.levels << ": " << *read.result.problem;
    }
    // The events beside the nest are read either way; the outer nested event has no start.
    EXPECT_EQ(read.texts, (std::vector<std::string>{"before", "after"})) << c.levels;
  }
}

// A BEGIN line folded after its first letters, or in lower case, still counts as one.
TEST(Nesting, FoldedAndLowerCaseBeginLinesCount) {
  for (std::string_view begin :
       {"BEG\r\n IN:VEVENT\r\n", "begin:vevent\r\n", "B\r\n\tEGIN:X\r\n"}) {
    Read read = ReadDay(NestedCalendar(20000, begin));
    ASSERT_TRUE(read.result.problem) << begin;
    EXPECT_EQ(*read.result.problem, kTooDeepReason) << begin;
    EXPECT_EQ(read.texts, (std::vector<std::string>{"before", "after"})) << begin;
  }
}

// A file cut inside the nest ends cleanly: the first event read, the cut named or the depth.
TEST(Nesting, CutInsideTheNest) {
  std::string ics =
      "BEGIN:VCALENDAR\r\n" + Event("before", "090000") + Repeat("BEGIN:VEVENT\r\n", 5000);
  Read read = ReadDay(ics);
  ASSERT_TRUE(read.result.problem);
  EXPECT_EQ(read.texts, (std::vector<std::string>{"before"}));
}

// Long lines reach the parser whole, in parts as large as its buffer allows.
TEST(ContentLines, LongAndFoldedLinesPassUnchanged) {
  std::string text = "A:" + std::string(5000, 'x') + "\r\n y\r\nB:z";
  ContentLines lines(text);
  std::string seen;
  char buffer[80];
  while (char* part = ContentLines::Next(buffer, sizeof buffer, &lines)) seen += part;
  EXPECT_EQ(seen, text);
  EXPECT_FALSE(lines.TooDeep());
}

}  // namespace
}  // namespace solmek
