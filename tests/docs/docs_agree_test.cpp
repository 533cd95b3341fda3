// The documents agree with the programs: the manual pages, `solmek --help`, the installer's
// F1 help and README's Options table state the ranges, defaults and file look-up rules of
// common/option_rules.h and of the shipped defaults block, and no other ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <utility>

#include "common/defaults_block.h"
#include "common/option_rules.h"
#include "install/defaults_form.h"
#include "install/help_texts.h"
#include "tests/support/program_runner.h"

namespace solmek::testing {
namespace {

using namespace rules;
using std::to_string;

// SOURCE_DIR comes from the build as a string literal. The man pages and README.md are read from
// this tree, so the tests don't depend on the directory they are started in.
const std::string kSource = SOURCE_DIR;

// Runs of blanks and line ends made one blank, so that line breaks never matter.
std::string Normalize(const std::string& text) {
  // A blank is added only after a non-blank, so leading blanks vanish and at most one trailing
  // blank is left, which the last step takes off. " a \n b " becomes "a b". Phrases searched for
  // in the result must therefore have single blanks too.
  std::string out;
  for (char c : text) {
    bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (blank) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A manual page as a reader sees it: rendered by groff as plain text, one line per paragraph.
std::string ManPage(const std::string& name) {
  // The 5000-character line length keeps groff from breaking or hyphenating a paragraph in the
  // middle of a phrase. The -P options turn off colour, bold and underline in the terminal driver,
  // whose control characters would otherwise stand between the letters and defeat a plain text
  // search.
  std::string command =
      "groff -man -Tascii -P-c -P-b -P-u -rLL=5000n '" + kSource + "/man/" + name + "' 2>/dev/null";
  std::string text;
  // The error output is discarded, so a groff that is absent or fails shows up here only as an
  // empty text. NoDocumentStatesARangeTheProgramsDoNotHave asserts that no document is empty.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    // The buffer is not null-terminated, so the count from fread decides how much is appended. A
    // count of 0 ends the loop.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
  }
  return Normalize(text);
}

std::string HelpTopicText(int number) {
  const HelpTopic* topic = FindHelpTopic(number);
  // An unknown topic number gives an empty text rather than a crash: phrases are then not found,
  // and the range test reports the document as empty.
  if (topic == nullptr) return "";
  std::string text;
  // The line end keeps the last word of one line apart from the first of the next; Normalize then
  // turns it into a blank.
  for (std::string_view line : topic->lines) text += std::string(line) + "\n";
  return Normalize(text);
}

std::string AllHelpTopics() {
  std::string text;
  for (const HelpTopic& t : HelpTopics()) text += HelpTopicText(t.number) + " ";
  return text;
}

// The built program itself is run, so the text checked is what a user gets from its standard
// output.
std::string UsageText() { return Normalize(RunProgram(SOLMEK_BINARY, {"--help"}).out); }

// README's Options table: its rows by first cell, backticks removed.
std::map<std::string, std::vector<std::string>> ReadmeOptionRows() {
  std::string readme = ReadFile(kSource + "/README.md");
  // The line ends in the pattern tie the heading to a whole line. The check is EXPECT because
  // ASSERT returns without a value and can't be used in a function that returns one.
  size_t start = readme.find("\n## Options\n");
  EXPECT_NE(start, std::string::npos) << "README.md has no Options section";
  // Searching from start + 1 steps past the line end before this heading, which would otherwise
  // match as the start of the next section. If Options is the last section, the substring runs to
  // the end of the file.
  size_t end = readme.find("\n## ", start + 1);
  std::string section = readme.substr(start, end == std::string::npos ? end : end - start);
  std::map<std::string, std::vector<std::string>> rows;
  size_t at = 0;
  // A table row is a line that begins with a bar; at + 2 skips the line end and that bar. Setting
  // at to the row's closing line end lets the same character open the match for the next row. A
  // last row without a line end sets at to npos, which ends the loop.
  while ((at = section.find("\n|", at)) != std::string::npos) {
    size_t lineEnd = section.find('\n', at + 1);
    std::string line = section.substr(at + 2, lineEnd - at - 2);
    at = lineEnd;
    std::vector<std::string> cells;
    size_t from = 0;
    // A cell is stored only when its closing bar is found, so text after the last bar is dropped:
    // "/B | date | text |" gives three cells.
    for (size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1) {
      cells.push_back(line.substr(from, bar - from));
    }
    for (std::string& cell : cells) {
      std::erase(cell, '`');
      cell = Normalize(cell);
    }
    // Heading and rule lines of the table are kept as rows too, under their own first cell. If two
    // rows have the same first cell, the later one replaces the earlier.
    if (!cells.empty()) rows[cells[0]] = cells;
  }
  return rows;
}

std::string ReadmeOptionsTable() {
  std::string text;
  for (const auto& [option, cells] : ReadmeOptionRows()) {
    // The bar between cells keeps a phrase from matching across two of them. Rows come in the
    // map's sorted order, not in README's.
    for (const std::string& cell : cells) text += cell + " | ";
  }
  return text;
}

// The ranges the programs have; a document that states any other range is out of date.
std::set<std::pair<int, int>> KnownRanges() {
  // The pivot splits two-digit years. Were it 80, the pairs would be 80-99 for 1980-1999 and 0-79
  // for 2000-2079. A new limit that a document states as a range must be added here, or the range
  // test fails.
  return {{kMinCount, kMaxCount},
          {kFormMinPeriodCount, kFormMaxPeriodCount},
          {kFormMinPageLength, kFormMaxPageLength},
          {kCenturyPivot, 99},
          {1900 + kCenturyPivot, 1999},
          {0, kCenturyPivot - 1},
          {2000, 2000 + kCenturyPivot - 1},
          {kFirstYear, kLastYear},
          {1, kMaxEntries}};
}

// Every "a to b" and "a-b" of whole numbers (dates such as 12-14-26 are no ranges).
std::vector<std::string> UnknownRanges(const std::string& text) {
  // The pattern has no look-behind, so the character before the first number is matched as group 1
  // and the numbers are groups 2 and 4. In 12-14-26, "12-14" fails on the hyphen after it, "14-26"
  // on the one before it, and shorter pieces such as "12-1" on the neighbouring digit.
  static const std::regex kRange(R"((^|[^0-9/:-])([0-9]+)( to |-)([0-9]+)(?![0-9/:-]))");
  std::vector<std::string> unknown;
  std::set<std::pair<int, int>> known = KnownRanges();
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kRange);
       it != std::sregex_iterator(); ++it) {
    // Comparing as integers makes "00" equal to 0, so a range written 00-79 matches the pair {0,
    // 79}.
    std::pair<int, int> range{std::stoi((*it)[2]), std::stoi((*it)[4])};
    // The range is reported in the document's own spelling, separator and leading zeros included,
    // so that it can be found there by search.
    if (!known.contains(range)) unknown.push_back((*it)[2].str() + (*it)[3].str() + (*it)[4].str());
  }
  return unknown;
}

// To and Dash write the two spellings that UnknownRanges recognises.
std::string To(int a, int b) { return to_string(a) + " to " + to_string(b); }
std::string Dash(int a, int b) { return to_string(a) + "-" + to_string(b); }
// Pads 0 to 9 with a zero, so 5 gives "05" and 12 stays "12"; n must not be negative.
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + to_string(n); }

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The document is a key of Documents(), and the text must be in normalized form, with single
// blanks and no line ends, or it can't be found.
struct Phrase {
  std::string document;
  std::string text;
};

void ExpectPhrases(const std::map<std::string, std::string>& documents,
                   const std::vector<Phrase>& phrases) {
  for (const Phrase& p : phrases) {
    // A document name that is not in the map makes at() throw, so a misspelt key can't pass
    // unnoticed.
    const std::string& text = documents.at(p.document);
    // EXPECT goes on after a failure, so one run lists every phrase that is absent.
    EXPECT_TRUE(text.find(p.text) != std::string::npos)
        << p.document << " does not say: \"" << p.text << "\"";
  }
}

std::map<std::string, std::string> Documents() {
  // Each call renders both pages, runs the program and reads README again, so a test that needs
  // the texts twice should keep the map. Single F1 topics have entries beside the full help, so
  // that a phrase must stand in its own topic and not just anywhere.
  return {{"solmek.1", ManPage("solmek.1")}, {"solinst.1", ManPage("solinst.1")},
          {"--help", UsageText()},           {"F1 help", AllHelpTopics()},
          {"F1 count", HelpTopicText(4)},    {"F1 page length", HelpTopicText(7)},
          {"F1 calendar", HelpTopicText(1)}, {"F1 task file", HelpTopicText(13)},
          {"F1 notes", HelpTopicText(11)},   {"README Options", ReadmeOptionsTable()}};
}

TEST(DocsAgree, NoDocumentStatesARangeTheProgramsDoNotHave) {
  for (const auto& [name, text] : Documents()) {
    // An empty text states no ranges and would pass the loop below without having been checked.
    ASSERT_FALSE(text.empty()) << name;
    for (const std::string& range : UnknownRanges(text)) {
      ADD_FAILURE() << name << " states the range " << range << ", which no option has";
    }
  }
}

TEST(DocsAgree, Ranges) {
  // With a pivot of 80 this would read "80-99 are 1980-1999, 00-79 are 2000-2079". The second form
  // below says the same with "to", as the manual page writes it.
  const std::string years2 = Dash(kCenturyPivot, 99) + " are " + Dash(1900 + kCenturyPivot, 1999) +
                             ", 00-" + TwoDigits(kCenturyPivot - 1) + " are " +
                             Dash(2000, 2000 + kCenturyPivot - 1);
  const std::string years2To = To(kCenturyPivot, 99) + " are " + To(1900 + kCenturyPivot, 1999) +
                               ", 00 to " + TwoDigits(kCenturyPivot - 1) + " are " +
                               To(2000, 2000 + kCenturyPivot - 1);
  const std::string above = "one above " + to_string(kMaxCount) + " is taken but ignored";
  const std::string notes = "(default " + to_string(kDefaultNoteLimit) +
                            "; on the terminal at most the screen's rows less " +
                            to_string(kScreenNoteMargin) + ")";
  // The form and the command line have separate constants for the count range. solinst.1 and the
  // F1 count topic must state both, each with its own.
  ExpectPhrases(
      Documents(),
      {
          {"solmek.1", "count days (" + To(kMinCount, kMaxCount) + ")"},
          {"solmek.1", above},
          {"solmek.1", "Years " + years2To},
          {"solmek.1", "mm/dd/yyyy (" + To(kFirstYear, kLastYear) + ")"},
          {"solmek.1", notes},
          {"solmek.1", "0 or not a number gives " + to_string(kDefaultNoteLimit)},
          {"--help", "count days (" + Dash(kMinCount, kMaxCount) + ")"},
          {"--help", "count weeks (" + Dash(kMinCount, kMaxCount) + ")"},
          {"--help", "count months (" + Dash(kMinCount, kMaxCount) + ")"},
          {"--help", above},
          {"--help", "two-digit years " + years2},
          {"--help", "a date lies in " + Dash(kFirstYear, kLastYear)},
          {"--help", notes},
          {"--help", "0 or not a number gives " + to_string(kDefaultNoteLimit)},
          {"solinst.1", To(kFormMinPeriodCount, kFormMaxPeriodCount) +
                            " (on the command line, /D, /W and /M take counts from " +
                            To(kMinCount, kMaxCount) + ")"},
          {"solinst.1", "Lines per page of disk-file and printer output, " +
                            To(kFormMinPageLength, kFormMaxPageLength) + "."},
          {"F1 count", "Type a number from " + To(kFormMinPeriodCount, kFormMaxPeriodCount) + "."},
          {"F1 count", "/D, /W and /M take counts from " + To(kMinCount, kMaxCount)},
          {"F1 page length",
           "Type a number from " + To(kFormMinPageLength, kFormMaxPageLength) + "."},
          {"F1 notes", "(" + to_string(kDefaultNoteLimit) + " lines when it has no count)"},
      });
  // Cell 0 is the option, cell 1 its argument and cell 2 the description. The contains checks come
  // first because operator[] would add an empty row for an absent option, and indexing its cells
  // would be out of bounds.
  auto rows = ReadmeOptionRows();
  ASSERT_TRUE(rows.contains("/D, /W, /M")) << "README's Options table has no count row";
  EXPECT_EQ(rows["/D, /W, /M"][1], "count (" + Dash(kMinCount, kMaxCount) + ")");
  ASSERT_TRUE(rows.contains("/B"));
  EXPECT_NE(rows["/B"][2].find("years " + years2), std::string::npos) << rows["/B"][2];
  ASSERT_TRUE(rows.contains("/N"));
  EXPECT_NE(rows["/N"][2].find("(default " + to_string(kDefaultNoteLimit) + ")"), std::string::npos)
      << rows["/N"][2];
}

TEST(DocsAgree, LookUpRules) {
  const std::string calendar(kCalendarLookUp);
  const std::string task(kTaskLookUp);
  ExpectPhrases(Documents(), {{"solmek.1", "It is " + calendar + "."},
                              {"solinst.1", "The name is " + calendar + "."},
                              {"F1 calendar", "The name is " + calendar + "."},
                              {"--help", "The calendar file is " + calendar + "."},
                              {"solmek.1", "The file is " + task + "."},
                              {"solinst.1", "The name is " + task + "."},
                              {"F1 task file", "The name is " + task + "."},
                              {"--help", "The task file is " + task + "."}});
  // README's table is a summary: the calendar's places in their order, and no search for the
  // task file.
  auto rows = ReadmeOptionRows();
  ASSERT_TRUE(rows.contains("/C") && rows.contains("/T"));
  const std::string& c = rows["/C"][2];
  size_t given = c.find("as given");
  // Either wording will do. npos is the largest value, so min picks the wording that is present
  // and stays npos only if both are absent, which the check below rejects.
  size_t own = std::min(c.find("program's directory"), c.find("directory of the solmek program"));
  size_t path = c.find("PATH");
  EXPECT_TRUE(given != std::string::npos && own != std::string::npos && path != std::string::npos &&
              given < own && own < path)
      << "README /C: " << c;
  const std::string& t = rows["/T"][2];
  // Passes if PATH is not mentioned at all, or if the text says outright that it is not searched.
  EXPECT_TRUE(t.find("PATH") == std::string::npos ||
              t.find("no search along PATH") != std::string::npos)
      << "README /T: " << t;
}

// The GNU-style options are in every document of the report program, and each says what
// --utf8 does: UTF-8 text files, PDF unchanged, no effect on the printer and the screen.
TEST(DocsAgree, LongOptions) {
  // Kept in a variable because both the loop and the phrase check use it.
  std::map<std::string, std::string> documents = Documents();
  for (const char* document : {"solmek.1", "--help", "README Options"}) {
    const std::string& text = documents.at(document);
    for (const char* option : {"--help", "--version", "--utf8"}) {
      EXPECT_NE(text.find(option), std::string::npos) << document << " does not name " << option;
    }
  }
  ExpectPhrases(documents,
                {
                    {"solmek.1",
                     "With /F, write the text file in UTF-8 with LF line ends and a "
                     "form feed after each page"},
                    {"solmek.1", "A .pdf file is PDF as without it"},
                    {"solmek.1", "on the printer (/P) and the screen it has no effect"},
                    {"solmek.1", "Report files are code page 437 text with CR LF line ends"},
                    {"--help",
                     "with /F, the text file in UTF-8 with LF line ends and a form "
                     "feed after each page"},
                    {"--help", "a .pdf file is PDF as without it"},
                    {"--help", "no effect on /P and the screen"},
                    {"--help", "CP437 text with CR LF line ends (UTF-8 with --utf8)"},
                    {"README Options",
                     "with /F, the text file in UTF-8 with LF line ends and a "
                     "form feed after each page"},
                    {"README Options", "a .pdf file is PDF as without it"},
                    {"README Options", "no effect on /P and the screen"},
                });
}

TEST(DocsAgree, ShippedDefaults) {
  DefaultsBytes bytes = ShippedDefaults();
  DefaultsBlock b(bytes.data());
  static const char* const kKinds[] = {"daily", "weekly", "monthly"};
  static const char* const kUnits[] = {"day", "week", "month"};
  // The byte indexes the three-element arrays below, so a larger value must stop the test here.
  ASSERT_LE(b.ReportKindByte(), 2);
  uint8_t kind = b.ReportKindByte();
  // The unit gets an "s" unless the count is 1: kind 0 gives "1 day" or "7 days".
  std::string count =
      to_string(b.PeriodCount()) + " " + kUnits[kind] + (b.PeriodCount() == 1 ? "" : "s");
  int32_t start = b.DailyStartTime();
  // The start time is in seconds since midnight: 29100 / 3600 is 8, and the remaining 300 / 60 is
  // 5, giving "8:05". The hour is not padded.
  std::string startTime = to_string(start / 3600) + ":" + TwoDigits(start % 3600 / 60);
  std::string pageLength = to_string(b.PageLength());
  ExpectPhrases(Documents(),
                {
                    {"solmek.1", "Default: " + b.CalendarFile() + "."},
                    {"solmek.1", "Default name: " + b.OutputFile() + ";"},
                    {"solmek.1", "Default name: " + b.TaskFile() + ";"},
                    {"solmek.1", "(" + pageLength + " lines as shipped)"},
                    {"solmek.1", "calendar " + b.CalendarFile() + ", output file " +
                                     b.OutputFile() + ", task file " + b.TaskFile() + ";"},
                    {"solmek.1", std::string("a ") + kKinds[kind] + " report of " + count + ";"},
                    {"solmek.1",
                     b.UseLineDraw() ? "line-drawing frame characters" : "plain frame characters"},
                    {"solmek.1", b.PrintNotes() ? "notes printed" : "notes not printed"},
                    {"solmek.1", b.TimeFormat() != 0 ? "12-hour times" : "24-hour times"},
                    {"solmek.1", b.PrintEndTime() ? "end times shown" : "end times not shown"},
                    {"solmek.1", "daily start time " + startTime + "; page length " + pageLength},
                    {"solmek.1", b.VideoMax() ? "largest screen size" : "standard screen size"},
                    {"solmek.1", b.TasksFirst() ? "tasks before the day's appointments"
                                                : "tasks after the day's appointments"},
                    {"solmek.1", "(shipped: " + to_string(b.PeriodCount()) + ")"},
                });
  // solinst(1) names the shipped value of every field of the form, in the form's words.
  std::string solinst = ManPage("solinst.1");
  // Field names are looked up from this heading on, so that a mention earlier in the page is not
  // taken for the field.
  size_t form = solinst.find("THE FORM");
  ASSERT_NE(form, std::string::npos);
  auto shipped = [&](const std::string& field) {
    size_t at = solinst.find(field + " ", form);
    if (at == std::string::npos) return std::string("(no such field)");
    // The shortest match ends at the first full stop followed by a blank or the end of the text,
    // so "Shipped: A.TXT. More" gives "A.TXT" with its inner dot. The first "Shipped:" after the
    // field name counts, so each field must state its value before the next field begins.
    static const std::regex kShipped(R"(Shipped: (.*?)\.( |$))");
    std::smatch m;
    // The match holds iterators into this string, so it has to be a named variable that lives
    // until m[1] is copied out.
    std::string rest = solinst.substr(at);
    return std::regex_search(rest, m, kShipped) ? m[1].str() : std::string("(none)");
  };
  auto on = [](uint8_t v) { return Trimmed(StepOnOff(v, 0)); };
  // The step functions are given copies, so nothing they do to their argument can reach the values
  // used elsewhere in the test.
  uint8_t kindCopy = kind;
  uint8_t timeFormat = b.TimeFormat();
  auto colours = [](uint8_t fore, uint8_t back) {
    return Trimmed(ColourName(fore)) + " on " + Trimmed(ColourName(back));
  };
  // The page writes the word "empty" for a printer string that has no characters.
  auto text = [](const std::string& s) { return s.empty() ? std::string("empty") : s; };
  // The names must be spelt as on the page, where a blank has to follow each; otherwise shipped()
  // returns "(no such field)" and the comparison fails.
  std::vector<std::pair<std::string, std::string>> fields = {
      {"Appointment File Location", b.CalendarFile()},
      {"Default Output Disk File", b.OutputFile()},
      {"Report Type", Trimmed(StepReportKind(kindCopy, 0))},
      {"Days/Weeks/Months to Preview", to_string(b.PeriodCount())},
      {"Standard Fore/Background", colours(b.StandardFore(), b.StandardBack())},
      {"Message Fore/Background", colours(b.MessageFore(), b.MessageBack())},
      {"Printer Setup String", text(b.PrinterSetup())},
      {"Printer Termination String", text(b.PrinterTermination())},
      {"Page Length", pageLength},
      {"Time Format", Trimmed(StepTimeFormat(timeFormat, 0))},
      {"Daily Start Time", startTime},
      {"Print End Time", on(b.PrintEndTime())},
      {"Video Max", on(b.VideoMax())},
      {"Print Notes", on(b.PrintNotes())},
      {"Use Line Draw", on(b.UseLineDraw())},
      {"Resident Task File Location", b.TaskFile()},
  };
  for (const auto& [field, value] : fields) EXPECT_EQ(shipped(field), value) << field;

  // README's Options table names the default files.
  auto rows = ReadmeOptionRows();
  for (const auto& [option, name] : std::vector<std::pair<std::string, std::string>>{
           {"/C", b.CalendarFile()}, {"/F", b.OutputFile()}, {"/T", b.TaskFile()}}) {
    // Stops before operator[] can add an empty row whose third cell does not exist.
    ASSERT_TRUE(rows.contains(option)) << option;
    EXPECT_NE(rows[option][2].find("default " + name), std::string::npos)
        << "README " << option << ": " << rows[option][2];
  }
}

}  // namespace
}  // namespace solmek::testing
