// Deeply nested components: held back beyond the limit, never a crash, the rest of the file read.
#include "report/ics/content_lines.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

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

// A line of many megabytes (a calendar's name as long as a file can make it) is handed over
// in a walk through it: it took minutes when each part looked for the line's end anew.
TEST(ContentLines, AMegabyteLineIsHandedOverInOneWalk) {
  const std::string text =
      "BEGIN:VCALENDAR\r\nX-WR-CALNAME:" + Repeat("n", 20'000'000) + "\r\nEND:VCALENDAR\r\n";
  ContentLines lines(text);
  std::string seen;
  seen.reserve(text.size());
  char buffer[80];
  size_t parts = 0;
  while (char* part = ContentLines::Next(buffer, sizeof buffer, &lines)) {
    seen += part;
    ++parts;
  }
  EXPECT_EQ(seen, text);
  EXPECT_GT(parts, 20'000'000u / 79);
}

// What the parser makes of a value handed over by ours: a text value keeps every byte after
// its colon (the parser takes blanks off both ends of every value), also after a fold and
// behind parameters; other values and lines whose value the parser may find elsewhere stay as
// the parser reads them.
TEST(ContentLines, TextValuesKeepTheirBlanks) {
  struct Row {
    std::string line;
    icalproperty_kind kind;
    std::vector<std::string> values;  // of each property of that kind, in order
  };
  const Row rows[] = {
      {"SUMMARY:  Two leading blanks", ICAL_SUMMARY_PROPERTY, {"  Two leading blanks"}},
      {"SUMMARY:Two trailing  ", ICAL_SUMMARY_PROPERTY, {"Two trailing  "}},
      {"SUMMARY: ", ICAL_SUMMARY_PROPERTY, {" "}},
      {"SUMMARY:\t tab\t", ICAL_SUMMARY_PROPERTY, {"\t tab\t"}},
      {"SUMMARY:\f", ICAL_SUMMARY_PROPERTY, {"\f"}},
      {"SUMMARY:\r\n  folded", ICAL_SUMMARY_PROPERTY, {" folded"}},
      {"SUMMARY:a\r\n  ", ICAL_SUMMARY_PROPERTY, {"a "}},
      {"summary;LANGUAGE=de;X-A=\"a:b;c\": Zwei", ICAL_SUMMARY_PROPERTY, {" Zwei"}},
      // A blank already escaped at the end, and escapes inside.
      {"DESCRIPTION: a\\nb\\ ", ICAL_DESCRIPTION_PROPERTY, {" a\nb "}},
      {"DESCRIPTION:  x\\\\ ", ICAL_DESCRIPTION_PROPERTY, {"  x\\ "}},
      {"TZID: 1", ICAL_TZID_PROPERTY, {" 1"}},
      {"UID: a ", ICAL_UID_PROPERTY, {" a "}},
      // A list keeps the blanks at its ends; those around its commas stay the parser's.
      {"CATEGORIES:  Work, Home ", ICAL_CATEGORIES_PROPERTY, {"  Work", "Home "}},
      // ... but where an escape first would join "x" and "y" (the parser takes a comma three
      // bytes after a backslash as part of a value), the parser's reading.
      {"CATEGORIES: x,y", ICAL_CATEGORIES_PROPERTY, {"x", "y"}},
      // A value the parser reads after its last colon, or as another kind: as before.
      {"SUMMARY;X-A=a\\:b: Escaped", ICAL_SUMMARY_PROPERTY, {"Escaped"}},
      {"SUMMARY;VALUE=TEXT: Typed", ICAL_SUMMARY_PROPERTY, {"Typed"}},
      {"DTSTART: 20261214T090000 ", ICAL_DTSTART_PROPERTY, {"20261214T090000"}},
      {"X-WR-CALNAME: Team", ICAL_X_PROPERTY, {"Team"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    std::string text = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n" + row.line + "\r\nEND:VEVENT\r\n" +
                       "END:VCALENDAR\r\n";
    ContentLines lines(text);
    icalparser* parser = icalparser_new();
    icalparser_set_gen_data(parser, &lines);
    icalcomponent* calendar = icalparser_parse(parser, ContentLines::Next);
    icalparser_free(parser);
    ASSERT_NE(calendar, nullptr);
    icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
    ASSERT_NE(event, nullptr);
    std::vector<std::string> values;
    for (icalproperty* p = icalcomponent_get_first_property(event, row.kind); p != nullptr;
         p = icalcomponent_get_next_property(event, row.kind)) {
      icalvalue* value = icalproperty_get_value(p);
      if (row.kind == ICAL_DTSTART_PROPERTY) {
        values.emplace_back(icaltime_as_ical_string(icalvalue_get_datetime(value)));
      } else if (row.kind == ICAL_X_PROPERTY) {
        values.emplace_back(icalvalue_get_x(value));
      } else {
        values.emplace_back(icalvalue_get_text(value));
      }
    }
    EXPECT_EQ(values, row.values);
    icalcomponent_free(calendar);
  }
}

}  // namespace
}  // namespace solmek

namespace solmek {
namespace {

std::string Calendar(const std::string& body) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + body + "END:VCALENDAR\r\n";
}

std::string Copy(std::string_view uid, std::string_view start, std::string_view extra) {
  std::string text = "BEGIN:VEVENT\r\nUID:";
  text += uid;
  text += "\r\nDTSTART:";
  text += start;
  text += "\r\n";
  text += extra;
  text += "SUMMARY:";
  text += uid;
  text += "\r\nEND:VEVENT\r\n";
  return text;
}

// Plain events outside the range are left out before parsing; what they decide stays: a newer
// copy outside the range still hides an older one inside it, an event that reaches into the
// range, repeats or holds a broken line is parsed.
TEST(SkippedEvents, OutsideTheRangeLeftOutWithWhatTheyDecide) {
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> texts;  // entries of 14 December 2026
    size_t skipped;
    bool problem;
  } cases[] = {
      {"far before and after",
       Copy("a", "20260101T090000", "") + Copy("b", "20270101", "") +
           Copy("in", "20261214T090000", ""),
       {"in"},
       2,
       false},
      {"a newer copy moved out of the range",
       Copy("m", "20261214T090000", "SEQUENCE:1\r\n") +
           Copy("m", "20270301T090000", "SEQUENCE:2\r\n"),
       {},
       1,
       false},
      {"an older copy out of the range",
       Copy("m", "20261214T090000", "SEQUENCE:3\r\nDTSTAMP:20261201T000000Z\r\n") +
           Copy("m", "20270301T090000", "SEQUENCE:3\r\nDTSTAMP:20261101T000000Z\r\n"),
       {"m"},
       1,
       false},
      {"a later stamp out of the range",
       Copy("m", "20261214T090000", "DTSTAMP:20261101T000000Z\r\n") +
           Copy("m", "20270301T090000", "DTSTAMP:20261201T000000Z\r\n"),
       {},
       1,
       false},
      {"days reaching into the range",
       Copy("away", "20261201", "DTEND;VALUE=DATE:20261220\r\n"),
       {"away"},
       0,
       false},
      {"a rule from long ago",
       Copy("r", "20000101T090000", "RRULE:FREQ=YEARLY;BYMONTH=12;BYMONTHDAY=14\r\n"),
       {"r"},
       0,
       false},
      {"a broken line far away", Copy("x", "20200101T090000", "no property here\r\n"), {}, 0, true},
      {"an alarm inside",
       Copy("al", "20200101T090000", "BEGIN:VALARM\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n"),
       {},
       1,
       false},
  };
  ICalendarSettings settings{.beginDate = DayFromDate(14, 12, 2026),
                             .endDate = DayFromDate(14, 12, 2026)};
  for (const Case& c : cases) {
    std::string ics = Calendar(c.body);
    ContentLines lines(ics, SkipWindow{20261212, 20261216});
    char buffer[256];
    while (ContentLines::Next(buffer, sizeof buffer, &lines) != nullptr) {
    }
    EXPECT_EQ(lines.Skipped().size(), c.skipped) << c.name;
    AppointmentTable table;
    ICalendarResult result = ReadICalendar(ics, settings, table);
    EXPECT_EQ(result.problem.has_value(), c.problem) << c.name;
    std::vector<std::string> texts;
    for (int i = 1; i <= table.Count(); ++i) {
      std::string text = table.At(i).text;
      text.erase(text.find_last_not_of(' ') + 1);
      texts.push_back(text);
    }
    EXPECT_EQ(texts, c.texts) << c.name;
  }
}

}  // namespace
}  // namespace solmek
