// The fixed sequence of one report run, with its prompts, warnings, fatal errors and exit
// codes.
#include "report/run/run_report.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "common/messages.h"
#include "common/option_rules.h"
#include "common/run_settings.h"
#include "common/user_defaults.h"
#include "platform/byte_file.h"
#include "platform/file_search.h"
#include "platform/module_loader.h"
#include "platform/picture.h"
#include "platform/printer.h"
#include "platform/terminal/terminal.h"
#include "platform/text.h"
#include "platform/url_user_part.h"
#include "report/calendar/repeats.h"
#include "report/calendar/sk_reader.h"
#include "report/ics/ics_reader.h"
#include "report/net/calendar_fetch.h"
#include "report/output/pass_plan.h"
#include "report/output/printer_output.h"
#include "report/output/report_output.h"
#include "report/output/report_writer.h"
#include "report/pdf/paper_size.h"
#include "report/pdf/pdf_output.h"
#include "report/run/options.h"
#include "report/run/program_defaults.h"
#include "report/run/usage_text.h"
#include "report/table/appointment_table.h"
#include "report/tasks/task_entries.h"
#include "report/tasks/task_file.h"

namespace solmek {
namespace {

// The screen the pages are laid out for: 80 columns (a 79-character line and the cursor after
// it) and the 25 rows of the PC's text screen.
constexpr int kPageColumnsNeeded = 80;
constexpr int kScreenRowsNeeded = 25;

// Thrown to leave the run; the exit code travels with it so that every owner on the way out
// gives back what it holds.
struct RunEnded {
  int exitCode;
};

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return !a.empty() && !b.empty() && stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A copy of the program's defaults block, for the per-user file to change.
DefaultsBytes CopyOfProgramDefaults() {
  DefaultsBytes bytes{};
  std::copy_n(ProgramDefaults().Bytes(), kDefaultsBlockSize, bytes.data());
  return bytes;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

// Whether standard output is a regular file that is the file at `path` (as cat compares its
// output with its inputs): a report appended or redirected there would change an input.
bool StandardOutputIs(const std::string& path) {
  struct stat out {};
  struct stat in {};
  return !path.empty() && fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode) &&
         stat(path.c_str(), &in) == 0 && out.st_dev == in.st_dev && out.st_ino == in.st_ino;
}

class ReportRun {
 public:
  // The program's defaults, then the user's own file over them.
  ReportRun()
      : defaults_(CopyOfProgramDefaults()),
        user_(
            ReadUserDefaults(UserDefaultsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
                             DefaultsBlock(defaults_.data()))),
        start_(DefaultsView(defaults_.data())) {
    if (user_.entries) start_.entries = *user_.entries;
    start_.home = Environment("HOME");
  }

  int Run(const std::vector<std::string>& parameters) {
    try {
      try {
        Sequence(parameters);
      } catch (const ModuleError& missing) {
        // A module the run needs (iCalendar, PDF, printer) is missing or broken.
        FatalError(missing.what());
      }
    } catch (const RunEnded& end) {
      return end.exitCode;
    }
    return 0;
  }

 private:
  void Sequence(const std::vector<std::string>& parameters) {
    terminal_ = OpenTerminal();
    SetUpPrompts();
    SetUpDates();
    // The per-user file's warnings share one key wait: they are a handful at most.
    WarnLines(user_.warnings);
    ParseCommandLine(parameters);
    WithTableMemory([this] { table_ = AppointmentTable(settings_->entries); });
    OpenCalendar();
    screenRows_ = settings_->screenRows;
    if (settings_->videoMax) {
      terminal_->MaximizeRows();
      screenRows_ = terminal_->Rows();
    }
    OpenOutput();
    terminal_->WriteLine(Id() + std::string(msg::kTitle));
    WithTableMemory([this] {
      ReadCalendarStage();
      if (settings_->readTasks) ReadTasksStage();
      CloseTable();
    });
    const PassResult shown = WriteReport(*settings_, pass_, table_, *output_, *terminal_);
    if (shown == PassResult::kEscape) EndRun(1);
    CheckOutput();
    if (shown == PassResult::kCopyAsked) PrintingPass();
    EndRun(0);
  }

  // The option pass leaves the id and the prompts as the set-up made them; the messages
  // before it and after it read them there.
  std::string Id() const { return start_.idString; }

  // Filling and sorting a table larger than the memory holds (--entries, Entries) ends the
  // run with the reason, not a crash.
  template <typename Step>
  void WithTableMemory(Step step) {
    try {
      step();
    } catch (const std::bad_alloc&) {
      FatalError(std::to_string(settings_->entries) + std::string(msg::kNoMemoryForTable));
    }
  }

  // Memory that runs out while an iCalendar file or a server's calendar is read is the
  // reading's, not the table's (its places are all taken before): the error names the file.
  template <typename Step>
  void WithReadingMemory(Step step) {
    try {
      step();
    } catch (const std::bad_alloc&) {
      FatalError(calendarShownName_ + std::string(msg::kNoMemoryForICalendar));
    }
  }

  // A warning and the one key wait after it.
  void Warn(std::string_view line) { WarnLines({std::string(line)}); }

  // Warning lines and one key wait after them (none without lines); any key goes on. A
  // terminal that is gone ends the run as Esc does (exit code 1); nothing is written or
  // printed, so a report file not yet begun keeps what it held.
  void WarnLines(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    for (const std::string& line : lines) terminal_->WriteLine(line);
    if (terminal_->Prompt(start_.anyKeyPrompt) == kKeyInputEnded) {
      terminal_->Restore();
      throw RunEnded{1};
    }
  }

  // Writes the error lines on the screen given back as found, and ends with exit code 1.
  [[noreturn]] void FatalError(const std::string& text) {
    if (terminal_ == nullptr) terminal_ = MakePlainTerminal();
    terminal_->Restore();
    terminal_->WriteLine(std::string(msg::kErrorPrefix) + text);
    terminal_->WriteLine(std::string(msg::kEnterPrefix) + std::string(Cut(Id(), 7)) +
                         std::string(msg::kShortHelp));
    throw RunEnded{1};
  }

  // The orderly end: the screen given back, the calendar closed, the printer termination
  // string sent after a printed report, the output closed.
  [[noreturn]] void EndRun(int exitCode) {
    terminal_->Restore();
    calendar_.reset();
    if (output_ != nullptr) {
      if (pass_.SendsPrinterStrings()) {
        output_->Write(settings_->printerTermination);
      }
      if (!output_->Close()) {
        std::string error = output_->Error();
        output_.reset();
        FatalError(error);
      }
      // The job is the scheduler's now; only now is it known to be printed, and a PDF job
      // gets its id only here.
      if (auto job = output_->Printed()) {
        terminal_->WriteLine(std::string(msg::kPrintedOn) + job->queue +
                             std::string(msg::kPrintedAsJob) + std::to_string(job->id) + ".");
      }
    }
    throw RunEnded{exitCode};
  }

  void SetUpPrompts() {
    start_.screenRows = terminal_->Rows();
    start_.anyKeyPrompt = PadRight(msg::kAnyKey, 79);
    start_.pagePrompt = Center(msg::kPagePrompt, 79);
  }

  void SetUpDates() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    start_.today = DayFromDate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    start_.todayText = FormatDate(start_.today, "mm/dd/yy ");
    start_.nowText = FormatTime(MakeTime(local.tm_hour, local.tm_min, local.tm_sec), "hh:mmte");
  }

  // The option pass; its warnings are shown, each with its key wait, before its outcome. Its
  // settings are the run's from here on, unchanged to the end.
  void ParseCommandLine(const std::vector<std::string>& parameters) {
    OptionResult r = ParseOptions(parameters, start_);
    for (const std::string& warning : r.warnings) Warn(warning);
    switch (r.outcome) {
      case OptionOutcome::kRun:
        settings_ = std::make_unique<const RunSettings>(std::move(r.settings));
        notesKept_ = settings_->printNotes;
        return;
      case OptionOutcome::kHelp:
        terminal_->Restore();
        for (const std::string& line : HelpLines(Id())) std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        throw RunEnded{0};
      case OptionOutcome::kUsage: {
        terminal_->Restore();
        const char* path = std::getenv("PATH");
        // The defaults of the program file and the per-user file; options before --help
        // change nothing.
        const DefaultsView installed(defaults_.data());
        UsageFiles files = LookUpUsageFiles(installed, path == nullptr ? "" : path, start_.home);
        files.user = &user_;
        files.entries = user_.entries.value_or(rules::kDefaultEntries);
        for (const std::string& line : UsageLines(installed, files)) {
          std::printf("%s\n", line.c_str());
        }
        std::fflush(stdout);
        throw RunEnded{0};
      }
      case OptionOutcome::kVersion:
        terminal_->Restore();
        std::printf("%s\n", Id().c_str());
        std::fflush(stdout);
        throw RunEnded{0};
      case OptionOutcome::kFatal:
        FatalError(r.fatalText);
    }
  }

  void OpenCalendar() {
    if (IsCalendarUrl(settings_->calendarPath)) return FetchServerCalendar();
    const char* path = std::getenv("PATH");
    auto found = FindFile(settings_->calendarPath, OwnDirectory(), path == nullptr ? "" : path);
    if (!found) {
      FatalError(ShownLocation(settings_->calendarPath) + std::string(msg::kCalendarNotFound));
    }
    calendarName_ = *found;
    std::string error;
    calendar_ = OpenByteFile(calendarName_, error);
    if (calendar_ == nullptr) {
      FatalError(ShownLocation(calendarName_) + std::string(msg::kCalendarNotFound));
    }
    window_.assign(FileWindowSize, 0);
  }

  // The first pass's destination, and its plan: the options' note limit and the calendar's
  // name, the note limit cut for the screen.
  void OpenOutput() {
    pass_ = OptionsPlan(*settings_);
    pass_.title = calendarName_;
    if (settings_->fileOut) {
      pass_.destination = PassDestination::kDiskFile;
      if ((calendar_ != nullptr && SameFile(settings_->outputPath, calendarName_)) ||
          (settings_->readTasks && SameFile(settings_->outputPath, settings_->taskPath))) {
        FatalError(settings_->outputPath + std::string(msg::kOutputIsInput));
      }
      if (IsPdfFileName(settings_->outputPath)) {
        output_ =
            OpenPdfFileOutput(settings_->outputPath, settings_->pageLength, SystemPaperSize());
      } else if (settings_->utf8File) {
        output_ = OpenUtf8FileOutput(settings_->outputPath);
      } else {
        output_ = OpenFileOutput(settings_->outputPath);
      }
      if (!output_->Error().empty()) FatalError(output_->Error());
      return;
    }
    if (settings_->printerOut) {
      pass_.destination = PassDestination::kPrinter;
      pass_.printerTakesPdf = OpenPrinter();
      return;
    }
    if (!PagesFitTheScreen()) {
      // The report as a document: what a disk file would hold, on standard output. Only a
      // calendar file is an input file; a server's calendar has a name, never a path.
      if (calendar_ != nullptr && StandardOutputIs(calendarName_)) {
        FatalError(calendarName_ + std::string(msg::kOutputIsInput));
      }
      if (settings_->readTasks && StandardOutputIs(settings_->taskPath)) {
        FatalError(settings_->taskPath + std::string(msg::kOutputIsInput));
      }
      pass_.destination = PassDestination::kStandardOutput;
      output_ = MakeStandardOutput();
      return;
    }
    pass_ = ScreenPlan(*settings_, screenRows_, calendarName_);
    output_ = MakeScreenOutput(*terminal_);
  }

  // The pages need a full screen of 80 columns and 25 rows. A smaller terminal gets a line
  // that says so, and the report as plain lines that it wraps without losing any.
  bool PagesFitTheScreen() {
    if (!terminal_->Interactive()) return false;
    const int rows = terminal_->Rows();
    const int columns = terminal_->Columns();
    if (rows >= kScreenRowsNeeded && columns >= kPageColumnsNeeded) return true;
    auto size = [](int c, int r) { return std::to_string(c) + "x" + std::to_string(r); };
    terminal_->WriteLine(
        std::string(msg::kTerminalTooSmall) + size(columns, rows) + std::string(msg::kSmallerThan) +
        size(kPageColumnsNeeded, kScreenRowsNeeded) + std::string(msg::kPlainLinesFollow));
    return false;
  }

  // "LPT1", the default CUPS destination. Without a destination (none, one named that does
  // not exist, no scheduler) the run ends with the reason: no key can make one. A printer
  // that is not ready gets the warning and the job all the same (a stopped queue holds it);
  // when the job cannot be created (a queue that refuses jobs) the run ends here.
  // A queue with a driver, or a driverless one, takes the report as PDF, which CUPS
  // converts for the printer; a raw queue takes the report's bytes as they are. True when
  // the printer takes PDF.
  bool OpenPrinter() {
    PrinterStatus printer = QueryDefaultPrinter();
    if (!printer.exists) FatalError(std::string(msg::kPrinterName) + ": " + printer.error);
    if (!printer.Ready()) Warn(msg::kPrinterNotReady);
    const bool takesPdf = !printer.IsRawQueue();
    if (takesPdf) {
      output_ =
          OpenPdfPrinterOutput(std::string(msg::kPrintJobTitle), std::string(msg::kPrinterName),
                               settings_->pageLength, SystemPaperSize());
    } else {
      output_ = OpenPrinterOutput(std::string(msg::kPrintJobTitle));
    }
    if (!output_->Error().empty()) FatalError(output_->Error());
    return takesPdf;
  }

  // A calendar on a server, fetched before any output is made, so that a failed fetch leaves
  // no report behind. A server that cannot be reached leaves the copy kept of the last fetch,
  // with a warning; a cache folder refused for the copies is warned of. The header names the
  // calendar by its display name.
  void FetchServerCalendar() {
    const std::string shown = ShownLocation(settings_->calendarPath);
    FetchedCalendar fetched =
        FetchCalendar(settings_->calendarPath,
                      FetchSettingsFromEnvironment(settings_->beginDate, settings_->endDate));
    if (fetched.status == FetchStatus::kOutOfMemory) {
      FatalError(shown + " - " + std::string(msg::kNoMemoryForServerCalendar));
    }
    if (fetched.status == FetchStatus::kFailed) FatalError(shown + " - " + fetched.error);
    if (!fetched.copyNotKept.empty()) {
      Warn(std::string(msg::kCopyNotKept) + fetched.copyNotKept);
    }
    if (fetched.status == FetchStatus::kFromCopy) {
      std::tm local{};
      localtime_r(&fetched.fetchedAt, &local);
      DayNumber day = DayFromDate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
      Warn(std::string(msg::kServerNotReachable) + FormatDate(day, "mm/dd/yy ") +
           FormatTime(MakeTime(local.tm_hour, local.tm_min, local.tm_sec), "hh:mmte"));
    }
    serverDocument_ = std::move(fetched.document);
    calendarShownName_ = shown;
    calendarName_ = fetched.displayName;
  }

  // Calendar input: the appointment file's day records, then its repeating appointments.
  void ReadCalendarStage() {
    if (calendar_ == nullptr) return ReadICalendarStage(serverDocument_);
    if (IsICalendarFile()) {
      calendarShownName_ = calendarName_;
      std::string content;
      WithReadingMemory([&] {
        content.assign(calendar_->Size(), '\0');
        size_t n = calendar_->ReadAt(0, reinterpret_cast<uint8_t*>(content.data()), content.size());
        content.resize(n);
      });
      return ReadICalendarStage(content);
    }
    terminal_->WriteLine(Id() + std::string(msg::kReadingCalendar));
    CalendarReadResult read = ReadCalendar(*calendar_, window_, CalendarReading(), table_);
    for (const std::string& line : read.warnings) terminal_->WriteLine(line);
    if (read.notesMemoryShort) notesKept_ = false;
    switch (read.status) {
      case CalendarStatus::kBlockTooLarge:
        FatalError(std::string(msg::kRecordTooLarge));
      case CalendarStatus::kNoCompleteBlock:
        Warn(msg::kNoRepeats);
        return;
      case CalendarStatus::kRepeatBlockReached:
        break;
    }
    terminal_->WriteLine(Id() + std::string(msg::kExpandingRepeats));
    RepeatsResult repeats = ExpandRepeats(window_, read.repeatPosition, CalendarReading(), table_);
    for (const std::string& line : repeats.warnings) terminal_->WriteLine(line);
    if (repeats.notesMemoryShort) notesKept_ = false;
  }

  // What the appointment-file readers take from the run settings.
  CalendarReadSettings CalendarReading() const {
    return CalendarReadSettings{
        .beginDate = settings_->beginDate, .endDate = settings_->endDate, .printNotes = notesKept_};
  }

  // Whatever its name, a calendar file that begins as an iCalendar file is read as one.
  bool IsICalendarFile() {
    uint8_t first[kICalendarMarkBytes];
    size_t n = calendar_->ReadAt(0, first, sizeof first);
    return LooksLikeICalendar(std::string_view(reinterpret_cast<const char*>(first), n));
  }

  // Calendar input from an iCalendar file: its events of the range, then its open tasks.
  void ReadICalendarStage(const std::string& content) {
    terminal_->WriteLine(Id() + std::string(msg::kReadingCalendar));
    ICalendarSettings ics{.beginDate = settings_->beginDate,
                          .endDate = settings_->endDate,
                          .printNotes = notesKept_,
                          .hours24 = settings_->Hours24(),
                          .tasksFirst = settings_->tasksFirst};
    ICalendarResult result;
    WithReadingMemory([&] { result = ReadICalendar(content, ics, table_); });
    if (result.notesMemoryShort) {
      terminal_->WriteLine(msg::kNoMemoryNotes);
      notesKept_ = false;
    }
    if (result.problem) {
      Warn(std::string(msg::kICalendarError) + calendarShownName_ + " - " + *result.problem);
    }
    for (const std::string& line : result.warnings) Warn(line);
  }

  // Task input, when asked for: the task file read, sorted and entered into the table, or
  // the warning and a run without tasks.
  void ReadTasksStage() {
    terminal_->WriteLine(Id() + std::string(msg::kReadingTasks));
    TaskFileResult tasks = ReadTaskFile(settings_->taskPath);
    if (!tasks.Ok()) {
      terminal_->WriteLine(msg::kTaskFileError);
      Warn(std::string(msg::kTaskFileName) + settings_->taskPath);
      return;
    }
    terminal_->WriteLine(Id() + std::string(msg::kSortingTasks));
    SortTasks(tasks.records);
    AddTaskEntries(DecodeTasks(tasks.records), settings_->endDate, settings_->tasksFirst, table_);
  }

  void CloseTable() {
    terminal_->WriteLine(Id() + std::string(msg::kSortingAppointments));
    SortAppointments(table_);
    AddEndOfDataEntry(table_, settings_->endDate);
    if (auto warning = SkippedWarning(table_)) Warn(*warning);
  }

  void CheckOutput() {
    if (!output_->Error().empty()) FatalError(output_->Error());
  }

  // The printed copy asked for with Alt-P at a screen pause: the whole report again, to the
  // printer and under its rules.
  void PrintingPass() {
    // The pages leave the screen; the lines of the printing pass go below the run's earlier
    // console lines.
    terminal_->Restore();
    output_->Close();
    output_.reset();
    const bool takesPdf = OpenPrinter();
    pass_ = PrintedCopyPlan(pass_, takesPdf);
    if (WriteReport(*settings_, pass_, table_, *output_, *terminal_) == PassResult::kEscape) {
      EndRun(1);
    }
    CheckOutput();
  }

  DefaultsBytes defaults_;
  UserDefaults user_;
  // The record the option pass starts from: the defaults, the per-user entries, $HOME, the
  // screen's rows, the prompts and the dates.
  RunSettings start_;
  // The option pass's settings, set once by it.
  std::unique_ptr<const RunSettings> settings_;
  // What the run found out after the options: the screen's rows (/V may give more), the
  // calendar's name for the pages (the file found, or the server calendar's display name),
  // and whether notes are still read (memory for them can run out).
  int screenRows_ = 0;
  std::string calendarName_;
  bool notesKept_ = false;
  // The plan of the pass under way, or of the last one.
  PassPlan pass_;
  std::unique_ptr<Terminal> terminal_;
  AppointmentTable table_;
  std::unique_ptr<ByteFile> calendar_;
  // A calendar fetched from a server (calendar_ is then null), and the name its messages
  // show: the file's, or the URL without password.
  std::string serverDocument_;
  std::string calendarShownName_;
  std::vector<uint8_t> window_;
  std::unique_ptr<ReportOutput> output_;
};

}  // namespace

int RunReport(int argc, char** argv) {
  std::vector<std::string> parameters(argv + 1, argv + argc);
  ReportRun run;
  return run.Run(parameters);
}

}  // namespace solmek
