// The lines of an appointment file's notes through the real program: a note is split into
// lines by the file's bytes (each line begins two bytes after a carriage return) and only
// then decoded, so a bare carriage return followed by an upper-half byte loses that whole
// character, never a part of it, in the CP437 file and in the --utf8 file alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/calendar_builder.h"
#include "tests/support/program_runner.h"

namespace solmek::testing {
namespace {

using namespace std::string_literals;

const std::string kSolmek = SOLMEK_BINARY;
const std::string kHeader =
    " ========================= N O T E S   &   T A S K S ========================= ";

struct NoteCase {
  const char* name;
  std::string body;                // the note's bytes in the file, before the NUL the builder adds
  std::vector<std::string> cp437;  // the note lines' text in the CP437 file
  std::vector<std::string> utf8;   // the same in the --utf8 file
  bool repeat = false;             // the note of a repeating appointment
};

// The characters of a text: its bytes in CP437, in UTF-8 the bytes that do not continue a
// character.
size_t Characters(const std::string& text, bool utf8) {
  if (!utf8) return text.size();
  size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// A framed box line: the bars around the content padded to 77 characters.
std::string BoxLine(const std::string& content, bool utf8) {
  return "|" + content + std::string(77 - Characters(content, utf8), ' ') + "|";
}

// The box lines expected for a note of `lines` on the 9:00 appointment, then the one-line
// note of the 10:00 appointment that follows it.
std::vector<std::string> Expected(const std::vector<std::string>& lines, bool utf8) {
  std::vector<std::string> box;
  for (size_t i = 0; i < lines.size(); ++i) {
    box.push_back(BoxLine((i == 0 ? "05/14 09:00a " : std::string(13, ' ')) + lines[i], utf8));
  }
  box.push_back(BoxLine("05/14 10:00a next", utf8));
  return box;
}

std::vector<std::string> Split(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at = text.find(end); at != std::string::npos; at = text.find(end, start)) {
    lines.push_back(text.substr(start, at - start));
    start = at + end.size();
  }
  lines.push_back(text.substr(start));
  return lines;
}

// The box lines of a report from the one after the header up to the 10:00 note, and the
// line after that.
std::vector<std::string> BoxLines(const std::string& report, const std::string& end,
                                  std::string* after) {
  std::vector<std::string> lines = Split(report, end);
  std::vector<std::string> box;
  size_t i = 0;
  while (i < lines.size() && lines[i] != kHeader) ++i;
  for (++i; i < lines.size(); ++i) {
    box.push_back(lines[i]);
    if (lines[i].find("05/14 10:00a next") != std::string::npos) break;
  }
  *after = i + 1 < lines.size() ? lines[i + 1] : "";
  return box;
}

void WriteCalendar(const std::string& path, const NoteCase& c) {
  DayRecord day;
  day.items.push_back({.hour = 10, .text = "Next", .noteRef = 3});
  day.notes[3] = "next";
  CalendarBuilder calendar;
  if (c.repeat) {
    calendar.Add(RepeatRecord{.startHour = 9,
                              .firstYear = 1995,
                              .firstMonth = 5,
                              .firstDay = 14,
                              .lastYear = 1995,
                              .lastMonth = 5,
                              .lastDay = 14,
                              .text = "Dentist",
                              .noteNumber = 2});
    calendar.AddRepeatNote(c.body);
  } else {
    day.items.insert(day.items.begin(), TimedItem{.hour = 9, .text = "Dentist", .noteRef = 2});
    day.notes[2] = c.body;
  }
  calendar.Add(day).WriteTo(path);
}

TEST(CalendarNotes, LinesAreSplitByTheFileBytesBeforeTheyAreDecoded) {
  // CP437: 0x80 is Ç, 0x81 ü, 0x94 ö, 0xB3 │ (three bytes in UTF-8), 0xFF a no-break space.
  const NoteCase cases[] = {
      {"bare CR, then ASCII: that byte is skipped",
       "Jones\rMary at ten",
       {"Jones", "ary at ten"},
       {"Jones", "ary at ten"}},
      {"bare CR, then 0x94: the whole character is skipped",
       "Jones\r\x94l visit",
       {"Jones", "l visit"},
       {"Jones", "l visit"}},
      {"bare CR, then 0x80; later upper-half bytes keep their characters",
       "Jones\r\x80\x81 Dr. M\x81ller",
       {"Jones", "\x81 Dr. M\x81ller"},
       {"Jones", "\xC3\xBC Dr. M\xC3\xBCller"}},
      {"bare CR, then 0xB3 (three UTF-8 bytes) twice",
       "\xB3\xB3 Jones\r\xB3\xB3 line",
       {"\xB3\xB3 Jones", "\xB3 line"},
       {"\xE2\x94\x82\xE2\x94\x82 Jones", "\xE2\x94\x82 line"}},
      {"bare CR, then 0xFF",
       "Jones\r\xFF\xFF end",
       {"Jones", "\xFF end"},
       {"Jones", "\xC2\xA0 end"}},
      // The second CR is the byte skipped after the first and still ends the empty line
      // between them; the byte after it is skipped too.
      {"bare CR, then CR",
       "Jones\r\r\x94l visit",
       {"Jones", "", "l visit"},
       {"Jones", "", "l visit"}},
      // The NUL ends the note's text: the line after the CR starts beyond it and is empty.
      {"bare CR, then NUL", "Jones\r\0\x94late"s, {"Jones", ""}, {"Jones", ""}},
      {"CR at the very end: no empty last line",
       "Jones\r\x94l visit\r",
       {"Jones", "l visit"},
       {"Jones", "l visit"}},
      {"CR LF pairs as before",
       "Bring the X-ray pictures\r\n\x94l change\r\nParking at the back",
       {"Bring the X-ray pictures", "\x94l change", "Parking at the back"},
       {"Bring the X-ray pictures", "\xC3\xB6l change", "Parking at the back"}},
      {"CR LF at the end: an empty last line",
       "M\x81ller\r\n",
       {"M\x81ller", ""},
       {"M\xC3\xBCller", ""}},
      {"a repeating appointment's note, bare CR then 0x94",
       "Jones\r\x94l visit",
       {"Jones", "l visit"},
       {"Jones", "l visit"},
       true},
  };
  for (const NoteCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteCalendar(dir.File("PERSONAL.APP"), c);
    const RunOptions options{.workingDirectory = dir.Path()};
    ProgramRun r =
        RunProgram(kSolmek, {"/D", "1", "/B", "05/14/95", "/N", "/F", "out.rpt"}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = RunProgram(kSolmek, {"/D", "1", "/B", "05/14/95", "/N", "--utf8", "/F", "out.txt"},
                   options);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    std::string after;
    std::vector<std::string> box = BoxLines(ReadFile(dir.File("out.rpt")), "\r\n", &after);
    EXPECT_EQ(box, Expected(c.cp437, false));
    EXPECT_EQ(after, BoxLine("", false));
    box = BoxLines(ReadFile(dir.File("out.txt")), "\n", &after);
    EXPECT_EQ(box, Expected(c.utf8, true));
    EXPECT_EQ(after, BoxLine("", true));
  }
}

}  // namespace
}  // namespace solmek::testing
