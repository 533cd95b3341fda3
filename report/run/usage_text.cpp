// The usage text of --help, built from the option rules and the installed defaults block.
#include "report/run/usage_text.h"

#include <sys/stat.h>

#include <filesystem>
#include <initializer_list>

#include "common/option_rules.h"
#include "common/user_defaults.h"
#include "platform/file_search.h"
#include "platform/picture.h"
#include "platform/url_user_part.h"
#include "report/net/calendar_fetch.h"

namespace solmek {
namespace {

using std::to_string;

// Option texts start in this column and are wrapped at the width of a report line.
constexpr size_t kTextColumn = 18;
// The text of a row gets 79 - 18 = 61 columns, and a paragraph gets all 79. Both are counted in
// bytes, so a name with multi-byte characters wraps earlier than it looks on the screen.
constexpr size_t kWidth = 79;

// The bounds are printed as given, without a check of their order.
std::string Range(int first, int last) { return to_string(first) + "-" + to_string(last); }

// Pads below ten, so 5 gives "05". It does not cut: a number of three digits keeps all three.
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + to_string(n); }

// The options, one row each: the option with its argument, and what it does.
struct OptionRow {
  // Empty for a row that continues the one above; AddRow then leaves the label column blank.
  std::string option;
  std::string text;
};

std::string NameOrNone(const std::string& name) { return name.empty() ? "none" : name; }

// The calendar's name as it may be shown: a URL without its user part.
std::string CalendarOrNone(const std::string& name) { return NameOrNone(ShownLocation(name)); }

// The ranges come from the rule constants and the file names from the block `b`, so a changed
// limit or default shows here without an edit to the text. Were the century pivot 80, the /B row
// would read "80-99 are 1980-1999, 00-79 are 2000-2079".
std::vector<OptionRow> OptionRows(DefaultsView b) {
  using namespace rules;
  // Built by appending: g++ 12 at -O3 warns falsely about "(" + a temporary string.
  std::string counts = "(";
  // One range serves the /D, /W and /M rows alike, whatever their unit.
  counts += Range(kMinCount, kMaxCount);
  counts += ")";
  return {
      {"/B mm/dd/yy",
       "begin date (default today); mm/dd/yyyy and yyyy-mm-dd too; two-digit years " +
           Range(kCenturyPivot, 99) + " are " + Range(1900 + kCenturyPivot, 1999) + ", " + "00-" +
           TwoDigits(kCenturyPivot - 1) + " are " + Range(2000, 2000 + kCenturyPivot - 1) +
           "; a date lies in " + Range(kFirstYear, kLastYear) + "; \"-\" serves as well as \"/\""},
      {"/E mm/dd/yy",
       "end date of a daily report, in the forms of /B (default begin date + count - 1); "
       "weekly and monthly reports cover whole weeks and months"},
      {"/D [count]", "a daily report of count days " + counts},
      {"/W [count]", "a weekly report of count weeks " + counts +
                         ", from the Monday of the "
                         "begin date's week"},
      {"/M [count]", "a monthly report of count months " + counts +
                         ", from the first of the "
                         "begin date's month"},
      {"",
       "a count that is missing, not a number, 0 or negative is not taken (the next "
       "parameter is read on its own); one above " +
           to_string(kMaxCount) + " is taken but ignored; either way the installed count is used"},
      {"/C file", "the calendar file (default " + CalendarOrNone(b.CalendarFile()) + ")"},
      {"/F [file]",
       "write the report to a disk file; without a name, or when the next "
       "parameter is an option, " +
           NameOrNone(b.OutputFile()) +
           "; a name ending in .pdf gives PDF pages, any other name CP437 text with CR LF line "
           "ends (UTF-8 with --utf8)"},
      {"/T [file]",
       "add the tasks of a task file; without a name, or when the next parameter "
       "is an option, " +
           NameOrNone(b.TaskFile())},
      {"/N [lines]", "print notes, at most that many lines of each (default " +
                         to_string(kDefaultNoteLimit) +
                         "; on the terminal at most the "
                         "screen's rows less " +
                         to_string(kScreenNoteMargin) +
                         "); a count "
                         "that is missing, 0 or not a number gives " +
                         to_string(kDefaultNoteLimit) +
                         " and the next parameter is read on "
                         "its own"},
      {"/P", "print the report on the default CUPS destination"},
      {"/G", "frame the pages with line-drawing characters"},
      {"/V", "use the largest screen (50 rows where the terminal allows)"},
      {"/H, /?", "the short help screen"},
      {"--utf8",
       "with /F, the text file in UTF-8 with LF line ends and a form feed after each page: the "
       "bytes standard output gets when it is not a terminal; a .pdf file is PDF as without "
       "it; no effect on /P and the screen"},
      {"--entries N", "room for N appointment entries in this run (1-" + to_string(kMaxEntries) +
                          ", default " + to_string(kDefaultEntries) +
                          "); entries beyond it are skipped with a warning"},
      {"--help", "this text"},
      {"--version", "the program's name and version"},
  };
}

// `text` broken into lines of at most `width` columns at blanks (a longer word stays whole).
std::vector<std::string> Wrap(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  // `at` is the start of the next word. Each pass takes the bytes up to the next blank, or up to
  // the end of the text.
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    // Steps over the blank. After the last word this is one past the size, which ends the loop
    // before `find` or `substr` could see it.
    at = end + 1;
    // Blanks in a row give empty words; dropping them makes one blank of a run and removes blanks
    // at either end.
    if (word.empty()) continue;
    // The 1 is the blank between the words. At width 61, a line of 55 takes a word of 5 (55 + 1 +
    // 5 = 61), while a word of 6 starts a new line. The test for an empty line keeps a word longer
    // than the width from pushing a blank line before itself.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  // The last line is still pending when the loop ends. A text that is empty or all blanks gives no
  // lines at all.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A row of `label` and `text`, the text wrapped in its column.
void AddRow(std::vector<std::string>& out, const std::string& label, const std::string& text) {
  std::string first = "  " + label;
  std::vector<std::string> lines = Wrap(text, kWidth - kTextColumn);
  // With its two leading blanks, a label of 16 characters or more reaches the text column, so it
  // gets a line of its own and the text starts below it. A label of 15 makes 17 and still leaves
  // one blank before the text.
  if (first.size() >= kTextColumn && !label.empty()) {
    out.push_back(first);
    first.clear();
  }
  // A short label is printed together with the first text line, so the text must not be empty if
  // the label is to appear.
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string lead = i == 0 ? first : "";
    // Pads to the text column. `resize` would also cut a longer string, but the check above has
    // already cleared any label that long.
    lead.resize(kTextColumn, ' ');
    out.push_back(lead + lines[i]);
  }
}

// An empty text adds nothing, so blank lines between paragraphs are added separately with
// `emplace_back`.
void AddParagraph(std::vector<std::string>& out, const std::string& text) {
  for (std::string& line : Wrap(text, kWidth)) out.push_back(std::move(line));
}

// A printer string as typed: bytes outside printable ASCII as "#nnn", the parameters' form.
std::string Shown(const std::string& s) {
  // Without quotes, so that it differs from a string that holds the word itself.
  if (s.empty()) return "empty";
  std::string out = "\"";
  // Unsigned, because with a signed char the bytes from 128 up would be negative and print as
  // negative codes.
  for (unsigned char c : s) {
    // "#" is written as its code too, "#35", since a bare one would read as the start of a code.
    // An escape byte followed by E shows as "#27E".
    if (c < 32 || c > 126 || c == '#') {
      out += '#';
      out += to_string(c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string OnOff(bool on) { return on ? "on" : "off"; }

std::string ReportText(DefaultsView b) {
  static const char* const kKinds[] = {"daily", "weekly", "monthly"};
  static const char* const kUnits[] = {"day", "week", "month"};
  uint8_t kind = b.ReportKindByte();
  unsigned count = b.PeriodCount();
  // The byte comes from the block and may hold any value; this check must stay ahead of the two
  // arrays, which have entries for 0 to 2. Kind 1 with count 2 gives "weekly, 2 weeks".
  if (kind > 2) return "kind " + to_string(kind) + ", count " + to_string(count);
  return std::string(kKinds[kind]) + ", " + to_string(count) + " " + kUnits[kind] +
         (count == 1 ? "" : "s");
}

std::string FoundText(const std::optional<std::string>& found) {
  return found ? "found now: " + *found : "not found now";
}

// Works on the name alone: "." and ".." are folded without a look at the disk, so /a/b/../c
// becomes /a/c and symbolic links are not resolved. If the current directory cannot be had, the
// name comes back unchanged.
std::string Absolute(const std::string& name) {
  std::error_code error;
  std::filesystem::path p = std::filesystem::absolute(name, error);
  return error ? name : p.lexically_normal().string();
}

}  // namespace

// Fills in the program file, its directory and the two look-ups. `user` and `entries` keep their
// initial values; the caller sets them before UsageLines if they differ.
UsageFiles LookUpUsageFiles(DefaultsView installed, const std::string& pathList,
                            const std::string& home) {
  UsageFiles files;
  std::error_code error;
  // The link Linux keeps to the running program. On an error `programFile` stays empty and
  // UsageLines prints "this program file" instead.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) files.programFile = self.string();
  files.ownDirectory = OwnDirectory();
  // A calendar on a server is no file to look for, as in the run.
  const std::string calendar = ExpandHome(installed.CalendarFile(), home);
  // Home expansion comes first, so the URL test and the search both see the final name.
  if (auto found = IsCalendarUrl(calendar) ? std::nullopt
                                           : FindFile(calendar, files.ownDirectory, pathList)) {
    files.calendarFound = Absolute(*found);
  }
  // The task file is opened under its name as it stands, as ReadTaskFile does.
  std::string task = ExpandHome(installed.TaskFile(), home);
  struct stat st {};
  // `stat` follows symbolic links, so a link to a regular file counts as found, while a directory
  // or a device does not. A relative name is taken from the current directory, with no search
  // along the path list.
  if (!task.empty() && stat(task.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    files.taskFound = Absolute(task);
  }
  return files;
}

std::vector<std::string> UsageLines(DefaultsView b, const UsageFiles& files) {
  std::vector<std::string> out;
  out.push_back("Usage: solmek [option [argument]] ...");
  out.push_back("Prints framed daily, weekly or monthly calendar pages of an appointment");
  out.push_back("calendar on the terminal, into a disk file or on the printer.");
  out.emplace_back();
  AddParagraph(out,
               "An option begins with / or - and only its second letter counts, in either "
               "case (/Print is /P). An argument is the next parameter: a space is required "
               "between an option and its argument. In an argument #nnn stands for the "
               "character of code nnn (#32 is a blank). A parameter that begins with / and "
               "holds a further / is a file name.");
  out.emplace_back();
  for (const OptionRow& row : OptionRows(b)) AddRow(out, row.option, row.text);
  out.emplace_back();

  std::string program = files.programFile.empty() ? "this program file" : files.programFile;
  // Pushed whole, not wrapped, so that a long path stays in one piece even beyond 79 columns.
  out.push_back("Installed defaults, read from " + program + ":");
  const bool hours12 = b.TimeFormat() != 0;
  // A value the per-user file set says so.
  auto from = [&files](std::initializer_list<UserField> fields) {
    // No per-user file was given, so no row is marked.
    if (files.user == nullptr) return std::string();
    for (UserField f : fields) {
      // One field set by the user is enough. The report row passes two and is marked once, even if
      // just the kind or just the count was set.
      if (files.user->named.count(f) != 0) return std::string(" (per-user file)");
    }
    return std::string();
  };
  using F = UserField;
  AddRow(out, "report", ReportText(b) + from({F::kReportKind, F::kPeriodCount}));
  AddRow(out, "calendar file", CalendarOrNone(b.CalendarFile()) + from({F::kCalendarFile}));
  // The empty label puts the result of the look-up under the name in the row above.
  AddRow(out, "", FoundText(files.calendarFound));
  AddRow(out, "task file", NameOrNone(b.TaskFile()) + " (read with /T)" + from({F::kTaskFile}));
  AddRow(out, "", FoundText(files.taskFound));
  AddRow(out, "output file",
         NameOrNone(b.OutputFile()) + " (written with /F)" + from({F::kOutputFile}));
  // The parentheses around the choice matter: without them the mark would be appended to the
  // second text alone.
  AddRow(out, "notes",
         (b.PrintNotes() ? "printed, at most " + to_string(rules::kDefaultNoteLimit) +
                               " lines of each without /N"
                         : std::string("not printed without /N")) +
             from({F::kPrintNotes}));
  AddRow(out, "line draw", OnOff(b.UseLineDraw()) + from({F::kUseLineDraw}));
  AddRow(out, "video max", OnOff(b.VideoMax()) + from({F::kVideoMax}));
  AddRow(out, "page length",
         to_string(b.PageLength()) + " lines (disk file and printer)" + from({F::kPageLength}));
  AddRow(out, "time format",
         (hours12 ? std::string("12-hour (08:30a)") : std::string("24-hour (08:30)")) +
             from({F::kTimeFormat}));
  // The start time follows the time format of the row above, so both rows agree.
  AddRow(out, "daily start",
         FormatTime(b.DailyStartTime(), hours12 ? "hh:mmt" : "hh:mm") + from({F::kDailyStartTime}));
  AddRow(out, "end times",
         (b.PrintEndTime() ? std::string("shown") : std::string("not shown")) +
             from({F::kPrintEndTime}));
  AddRow(out, "tasks",
         b.TasksFirst() ? "before the day's appointments" : "after the day's appointments");
  AddRow(out, "printer set-up", Shown(b.PrinterSetup()) + from({F::kPrinterSetup}));
  AddRow(out, "printer end", Shown(b.PrinterTermination()) + from({F::kPrinterTermination}));
  // The limit comes from `files`, not from the block, so the caller must have put the value in
  // force there.
  AddRow(out, "entries",
         to_string(files.entries) + " appointment entries at most (--entries N for more)" +
             from({F::kEntries}));
  out.emplace_back();
  // The paragraph needs both a per-user record and a path; without either, nothing is said of such
  // a file.
  if (files.user != nullptr && !files.user->path.empty()) {
    out.push_back("Per-user defaults file: " + files.user->path);
    AddParagraph(out, files.user->found
                          ? "It was read now; the values it set are marked (per-user file)."
                          : "It is not there now; every default is the program file's.");
    out.emplace_back();
  }

  AddParagraph(out, "The calendar file is " + std::string(rules::kCalendarLookUp) + ".");
  if (!files.ownDirectory.empty()) {
    AddParagraph(out, "The directory of the solmek program is " + files.ownDirectory + ".");
  }
  AddParagraph(out, "The task file is " + std::string(rules::kTaskLookUp) + ".");
  AddParagraph(out,
               "A calendar name that begins with https://, http:// or webcal:// is a calendar "
               "on a server (an iCalendar document or a CalDAV collection); logins come from "
               "~/.netrc or the URL.");
  out.emplace_back();
  AddParagraph(out, "The manual: " + std::string(rules::kManual) +
                        ". The installed defaults are changed with solinst (man solinst), "
                        "one's own with solinst --user.");
  return out;
}

}  // namespace solmek
