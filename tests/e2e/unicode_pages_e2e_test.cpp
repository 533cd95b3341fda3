// Texts in many scripts through every layout: an iCalendar file whose banner, appointment,
// note and task carry one text, run as a daily, weekly and monthly report into a CP437 file
// and into a pipe. Widths are measured with utf8proc itself, not with the program's routines.
#include <gtest/gtest.h>
#include <utf8proc.h>

#include <map>
#include <set>

#include "platform/cp437.h"
#include "tests/support/calendar_builder.h"
#include "tests/support/program_runner.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;

// One grapheme cluster of a UTF-8 line: its code points and the columns it takes; an
// emoji sequence (emoji joined by ZWJ, a flag, an emoji with a skin tone) shows as one
// glyph of two columns, as terminals show it.
struct Grapheme {
  std::vector<int32_t> points;
  size_t columns = 0;
  bool sequence = false;
};

bool IsEmojiSequence(const std::vector<int32_t>& points) {
  if (points.size() < 2) return false;
  auto bound = [](int32_t c) { return utf8proc_get_property(c)->boundclass; };
  if (bound(points[0]) == UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR) return points.size() == 2;
  if (bound(points[0]) != UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC) return false;
  for (size_t i = 1; i < points.size(); ++i) {
    if ((points[i] == 0x200D && i + 1 < points.size()) ||
        (points[i] >= 0x1F3FB && points[i] <= 0x1F3FF))
      return true;
  }
  return false;
}

int ColumnsOf(int32_t c) { return std::max(0, utf8proc_charwidth(c)); }

// The clusters of a line; false when a byte sequence is not UTF-8.
bool Graphemes(const std::string& line, std::vector<Grapheme>& out) {
  out.clear();
  utf8proc_int32_t state = 0;
  int32_t previous = -1;
  for (size_t at = 0; at < line.size();) {
    utf8proc_int32_t c = -1;
    utf8proc_ssize_t n =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(line.data() + at),
                         static_cast<utf8proc_ssize_t>(line.size() - at), &c);
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
    if (previous < 0 || utf8proc_grapheme_break_stateful(previous, c, &state)) out.emplace_back();
    out.back().points.push_back(c);
    out.back().columns += static_cast<size_t>(ColumnsOf(c));
    previous = c;
  }
  for (Grapheme& g : out) {
    g.sequence = IsEmojiSequence(g.points);
    if (g.sequence) g.columns = 2;
  }
  return true;
}

size_t Width(const std::vector<Grapheme>& line) {
  size_t columns = 0;
  for (const Grapheme& g : line) columns += g.columns;
  return columns;
}

// The byte CP437 has for a character: printable ASCII and the glyphs of the upper half.
std::map<int32_t, char> Cp437Bytes() {
  std::map<int32_t, char> bytes;
  for (int b = 0x20; b < 0x7F; ++b) bytes[b] = static_cast<char>(b);
  for (int b = 0x80; b <= 0xFF; ++b)
    bytes[static_cast<int32_t>(Cp437Glyph(static_cast<unsigned char>(b)))] = static_cast<char>(b);
  return bytes;
}

// The lines of a report, without their ends and form feeds.
std::vector<std::string> Split(const std::string& report, const std::string& end) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t next; (next = report.find(end, at)) != std::string::npos; at = next + end.size()) {
    std::string line = report.substr(at, next - at);
    if (!line.empty() && line[0] == '\f') line.erase(0, 1);
    lines.push_back(line);
  }
  return lines;
}

// The first `columns` columns of a text, whole clusters only.
std::string Leading(const std::string& text, size_t columns) {
  std::vector<Grapheme> g;
  EXPECT_TRUE(Graphemes(text, g));
  std::string out;
  size_t taken = 0;
  for (const Grapheme& c : g) {
    if (taken + c.columns > columns) break;
    taken += c.columns;
    for (int32_t p : c.points) AppendUtf8(out, static_cast<char32_t>(p));
  }
  return out;
}

// A calendar whose all-day entry and appointment (each with the text as its note, so that
// the banner carries its note mark) and task carry `text` on Monday 14 December 2026.
std::string Calendar(const std::string& text) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//solmek tests//EN\r\n"
         "BEGIN:VEVENT\r\nUID:banner\r\nDTSTART;VALUE=DATE:20261214\r\nSUMMARY:" +
         text + "\r\nDESCRIPTION:" + text +
         "\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:timed\r\nDTSTART:20261214T090000Z\r\nSUMMARY:" +
         text + "\r\nDESCRIPTION:" + text +
         "\r\nEND:VEVENT\r\n"
         "BEGIN:VTODO\r\nUID:task\r\nDUE:20261214T100000Z\r\nSUMMARY:" +
         text + "\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
}

std::vector<std::string> Texts() {
  std::vector<std::string> texts = {
      "Zoë's café crème brûlée",
      "Встреча с Иваном в офисе",
      "Ωmega review αβγ δ ΣΠ",
      "日本語のミーティング 会議室",
      "🎉 party 🎂 cake",
      "Cafe\u0301 re\u0301sume\u0301 nai\u0308ve",  // combining accents
      // emoji sequences: ZWJ, a family, flags, a skin tone
      "👩\u200D💻 review 👨\u200D👩\u200D👧 🇩🇪🇫🇷 👍🏽 ok",
  };
  // A wide character across each cut: the monthly day text (7) and cell (10), the weekly
  // banner (25) and line (29), the daily slot (35), banner (61) and the banner's mark (57), the
  // note lines (64).
  for (size_t cut : {7, 10, 25, 29, 35, 57, 61, 64})
    texts.push_back(std::string(cut - 1, 'x') + "日本 tail");
  // An emoji sequence and a flag across the weekly line's and the daily banner's cuts.
  for (size_t cut : {29, 61}) {
    texts.push_back(std::string(cut - 1, 'x') + "👩\u200D💻 tail");
    texts.push_back(std::string(cut - 1, 'x') + "🇩🇪 tail");
  }
  return texts;
}

struct Layout {
  const char* option;
  const char* name;
};

class UnicodePages : public ::testing::TestWithParam<size_t> {};

TEST_P(UnicodePages, EveryLayoutKeepsColumnsAndCharacters) {
  const std::string text = Texts()[GetParam()];
  const std::map<int32_t, char> cp437 = Cp437Bytes();
  std::set<int32_t> ofText;
  for (size_t at = 0; at < text.size();) {
    utf8proc_int32_t c = -1;
    at += static_cast<size_t>(
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                         static_cast<utf8proc_ssize_t>(text.size() - at), &c));
    ofText.insert(c);
  }
  TempDir dir;
  WriteFile(dir.File("texts.ics"), Calendar(text));
  for (Layout layout : {Layout{"/D", "daily"}, Layout{"/W", "weekly"}, Layout{"/M", "monthly"}}) {
    SCOPED_TRACE(std::string(layout.name) + ": " + text);
    const std::vector<std::string> range = {"/C",       "texts.ics", layout.option, "/B",
                                            "12/14/26", "/E",        "12/14/26"};
    std::vector<std::string> toFile = range;
    toFile.insert(toFile.end(), {"/F", "out.rpt"});
    // One clock for both runs, so that their "As Of" lines agree across a minute's end.
    const RunOptions run{.workingDirectory = dir.Path(), .fakeTime = "2026-12-14 08:30:00"};
    ProgramRun file = RunProgram(kSolmek, toFile, run);
    ProgramRun pipe = RunProgram(kSolmek, range, run);
    ASSERT_EQ(file.exitCode, 0) << file.err;
    ASSERT_EQ(pipe.exitCode, 0) << pipe.err;
    std::vector<std::string> fileLines = Split(ReadFile(dir.File("out.rpt")), "\r\n");
    std::vector<std::string> pipeLines = Split(pipe.out, "\n");
    ASSERT_EQ(fileLines.size(), pipeLines.size());
    ASSERT_GT(pipeLines.size(), 10u);

    for (size_t i = 0; i < pipeLines.size(); ++i) {
      std::vector<Grapheme> g;
      ASSERT_TRUE(Graphemes(pipeLines[i], g)) << "line " << i << " is not UTF-8";
      if (pipeLines[i].empty()) {
        EXPECT_EQ(fileLines[i], "");
        continue;
      }
      EXPECT_EQ(Width(g), 79u) << pipeLines[i];
      EXPECT_EQ(fileLines[i].size(), 79u) << fileLines[i];
      // Column for column, the file holds the CP437 byte of each character the pipe shows,
      // and a "?" for each column of one that CP437 lacks.
      std::string expected;
      for (const Grapheme& c : g) {
        // CP437 has no emoji: a sequence is a "?" for each of its two columns.
        if (c.sequence) expected.append(2, '?');
        for (int32_t p : c.points) {
          auto byte = cp437.find(p);
          if (c.sequence) {
            // shown above, as a whole
          } else if (byte != cp437.end()) {
            expected += byte->second;
          } else {
            expected.append(static_cast<size_t>(ColumnsOf(p)), '?');
          }
          // Nothing shows but the page's own characters and those of the text.
          EXPECT_TRUE(p < 0x80 || byte != cp437.end() || ofText.count(p) == 1) << p;
        }
      }
      EXPECT_EQ(fileLines[i], expected) << pipeLines[i];
    }
    // The pipe holds the text itself: its beginning shows in every layout.
    EXPECT_NE(pipe.out.find(Leading(text, 6)), std::string::npos) << pipe.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, UnicodePages, ::testing::Range<size_t>(0, Texts().size()));

// An appointment file's CP437 texts (banner, appointment, note; upper-half letters, frame
// pieces and a control glyph): the disk file keeps their bytes, the pipe shows their glyphs.
TEST(UnicodePagesFromAppFile, Cp437BytesStayAndShowAsTheirGlyphs) {
  TempDir dir;
  const std::string banner = "R\x82union \xC4\xC4 caf\x82";
  const std::string timed = "Cr\x8Ame br\x96l\x82\x65 \x01 \xE0\xE1";
  DayRecord day;
  day.text = banner;
  day.items.push_back(TimedItem{.hour = 9, .text = timed, .noteRef = 3});
  day.notes[3] = "Z\x89 note \xB3 line";
  CalendarBuilder().Add(day).WriteTo(dir.File("PERSONAL.APP"));
  for (const char* kind : {"/D", "/W", "/M"}) {
    SCOPED_TRACE(kind);
    RunOptions run{.workingDirectory = dir.Path(), .fakeTime = "1995-05-14 08:30:00"};
    ProgramRun file = RunProgram(kSolmek, {kind, "/F", "out.rpt"}, run);
    ProgramRun pipe = RunProgram(kSolmek, {kind}, run);
    ASSERT_EQ(file.exitCode, 0) << file.err;
    ASSERT_EQ(pipe.exitCode, 0) << pipe.err;
    std::string report = ReadFile(dir.File("out.rpt"));
    // The page as a pipe shows it is the file's bytes as glyphs, byte for byte.
    EXPECT_EQ(pipe.out, Utf8Document(report));
    EXPECT_NE(report.find("R\x82union"), std::string::npos);
    EXPECT_NE(pipe.out.find("Réunion"), std::string::npos);
    if (std::string(kind) != "/M") {
      EXPECT_NE(report.find(timed.substr(0, 9)), std::string::npos);
    }
    EXPECT_NE(report.find("Z\x89 note \xB3 line"), std::string::npos);
    EXPECT_NE(pipe.out.find("Zë note │ line"), std::string::npos);
  }
}

}  // namespace
}  // namespace solmek::testing
