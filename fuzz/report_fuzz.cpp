// Fuzz target: the whole report pipeline in memory. Options made from the fuzz bytes, the
// calendar bytes (appointment file or iCalendar), the task bytes, the table closed and the
// report of any kind written to a disk file, the printer or the screen, all into memory.
//
// Input, taken by FuzzedDataProvider: today's date, the destination, the defaults the report
// reads from the block, up to 8 parameters, the task file, then the calendar file.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/defaults_block.h"
#include "common/messages.h"
#include "common/run_settings.h"
#include "fuzz/fuzz_support.h"
#include "platform/byte_file.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "report/calendar/repeats.h"
#include "report/calendar/sk_reader.h"
#include "report/ics/ics_reader.h"
#include "report/output/report_output.h"
#include "report/output/report_writer.h"
#include "report/run/options.h"
#include "report/table/appointment_table.h"
#include "report/tasks/task_entries.h"
#include "report/tasks/task_file.h"
#include "tests/support/fake_terminal.h"

using namespace solmek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  DefaultsBytes defaults = ShippedDefaults();
  DefaultsBlock d(defaults.data());

  // Today somewhere in 1980..2078, as the clock of a run gives it.
  const DayNumber today{in.ConsumeIntegralInRange<uint16_t>(29219, DayNumber::kLastValid)};
  const int destination = in.ConsumeIntegralInRange(0, 2);  // 0 file, 1 printer, 2 screen
  // What the installer can store: its field ranges.
  d.SetU16(defaults_offset::kPageLength, in.ConsumeIntegralInRange<uint16_t>(0, 999));
  d.SetI32(defaults_offset::kDailyStartTime, in.ConsumeIntegralInRange(0, 47) * 1800);
  d.SetByte(defaults_offset::kTimeFormat, in.ConsumeBool());
  d.SetByte(defaults_offset::kTasksFirst, in.ConsumeBool());
  d.SetByte(defaults_offset::kPrintEndTime, in.ConsumeBool());
  d.SetByte(defaults_offset::kPrintNotes, in.ConsumeBool());
  d.SetUseLineDraw(in.ConsumeBool());
  d.SetU16(defaults_offset::kPeriodCount, in.ConsumeIntegralInRange<uint16_t>(1, 365));
  d.SetReportKind(static_cast<ReportKind>(in.ConsumeIntegralInRange(0, 2)));
  d.SetString(defaults_offset::kPrinterSetup, kPrinterStringCapacity,
              in.ConsumeRandomLengthString(kPrinterStringCapacity));

  std::vector<std::string> parameters;
  const int count = in.ConsumeIntegralInRange(0, 8);
  for (int i = 0; i < count; ++i) parameters.push_back(in.ConsumeRandomLengthString(24));
  const bool withTasks = in.ConsumeBool();
  std::vector<uint8_t> taskBytes =
      in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 4 * 430 + 7));
  std::vector<uint8_t> calendarBytes = in.ConsumeRemainingBytes<uint8_t>();

  RunSettings start{DefaultsView(defaults.data())};
  start.today = today;
  start.todayText = FormatDate(today, "mm/dd/yy ");
  start.nowText = "08:30am";
  start.anyKeyPrompt = PadRight(msg::kAnyKey, 79);
  start.pagePrompt = Center(msg::kPagePrompt, 79);
  testing::FakeTerminal terminal(false);
  OptionResult options = ParseOptions(parameters, start);
  if (options.outcome != OptionOutcome::kRun) return 0;
  RunSettings s = std::move(options.settings);
  FUZZ_CHECK(s.beginDate.Valid() && s.endDate.Valid() && s.beginDate <= s.endDate);
  // Long ranges only make the run slow; the short ones reach the same code.
  if (s.endDate.value - s.beginDate.value > 40) return 0;

  s.screenOut = destination == 2;
  s.fileOut = destination == 0;
  s.printerOut = destination == 1;
  if (s.screenOut && s.noteLimit > s.screenRows - 10) {
    s.noteLimit = static_cast<int16_t>(s.screenRows - 10);
  }

  AppointmentTable table;
  std::string_view first(reinterpret_cast<const char*>(calendarBytes.data()),
                         std::min(calendarBytes.size(), kICalendarMarkBytes));
  if (LooksLikeICalendar(first)) {
    ICalendarSettings ics{.beginDate = s.beginDate,
                          .endDate = s.endDate,
                          .printNotes = s.printNotes,
                          .hours24 = s.Hours24(),
                          .tasksFirst = s.tasksFirst};
    ICalendarResult r = ReadICalendar(
        std::string_view(reinterpret_cast<const char*>(calendarBytes.data()), calendarBytes.size()),
        ics, table);
    if (r.notesMemoryShort) s.printNotes = false;
  } else {
    std::vector<uint8_t> window(FileWindowSize, 0);
    MemoryByteFile file(std::move(calendarBytes));
    const CalendarReadSettings reading{s.beginDate, s.endDate, s.printNotes};
    CalendarReadResult r = ReadCalendar(file, window, reading, table);
    if (r.status == CalendarStatus::kBlockTooLarge) return 0;  // the run ends there
    if (r.notesMemoryShort) s.printNotes = false;
    if (r.status == CalendarStatus::kRepeatBlockReached) {
      const CalendarReadSettings repeats{s.beginDate, s.endDate, s.printNotes};
      if (ExpandRepeats(window, r.repeatPosition, repeats, table).notesMemoryShort) {
        s.printNotes = false;
      }
    }
  }
  FUZZ_CHECK(table.Count() <= AppointmentLimit);

  if (withTasks) {
    MemoryByteFile file(std::move(taskBytes));
    TaskFileResult tasks = ReadTaskFile(file);
    if (tasks.Ok()) {
      FUZZ_CHECK(tasks.records.size() >= 1 && tasks.records.size() <= TaskLimit);
      FUZZ_CHECK(SortTasks(tasks.records));
      AddTaskEntries(DecodeTasks(tasks.records), s.endDate, s.tasksFirst, table);
    } else {
      FUZZ_CHECK(tasks.records.empty());
    }
  }
  FUZZ_CHECK(table.Count() <= AppointmentLimit);
  SortAppointments(table);
  AddEndOfDataEntry(table, s.endDate);
  FUZZ_CHECK(table.Count() <= AppointmentLimit + 1);
  for (int i = 2; i <= table.Count(); ++i) FUZZ_CHECK(table.At(i - 1).stamp <= table.At(i).stamp);
  for (int i = 1; i <= table.Count(); ++i) {
    const std::string& text = table.At(i).text;
    FUZZ_CHECK(Columns(text) <= 65, text);
    FUZZ_CHECK(text == BlankLayoutControls(text), text);
  }

  if (s.screenOut) {
    auto screen = MakeScreenOutput(terminal);
    WriteReport(s, table, *screen, terminal);
    fuzz::CheckScreenReport(terminal.report);
  } else {
    MemoryOutput output;
    WriteReport(s, table, output, terminal);
    fuzz::CheckPagedReport(output.Bytes(), s.pageLength,
                           OptionsPlan(s).SendsPrinterStrings() ? s.printerSetup : std::string());
  }
  return 0;
}
