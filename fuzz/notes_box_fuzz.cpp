// Fuzz target: the notes-and-tasks box on arbitrary note blocks. A table of a few days holds
// timed entries, day entries and tasks; each note block is bytes from the fuzzer, its size
// field free to lie. The report goes to a disk file or the printer in memory and every page
// must keep its shape.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/defaults_block.h"
#include "common/messages.h"
#include "common/run_settings.h"
#include "fuzz/fuzz_support.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "report/output/report_output.h"
#include "report/output/report_writer.h"
#include "report/table/appointment_table.h"
#include "tests/support/fake_terminal.h"

using namespace solmek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  DefaultsBytes defaults = ShippedDefaults();
  RunSettings s{DefaultsView(defaults.data())};
  s.today = DayFromDate(14, 5, 1995);
  s.todayText = "05/14/95 ";
  s.nowText = "08:30am";
  s.calendarPath = "PERSONAL.APP";
  s.outputPath = "PERSONAL.RPT";
  s.anyKeyPrompt = PadRight(msg::kAnyKey, 79);
  s.pagePrompt = Center(msg::kPagePrompt, 79);
  s.screenOut = false;
  s.printNotes = true;
  s.fileOut = in.ConsumeBool();
  s.printerOut = !s.fileOut;
  // Any count /N can give, negative and huge included.
  s.noteLimit = in.ConsumeIntegral<int16_t>();
  s.pageLength = in.ConsumeIntegralInRange<int16_t>(0, 999);
  s.timeFormat = in.ConsumeBool() ? 1 : 0;
  s.useLineDraw = in.ConsumeBool();

  const int kind = in.ConsumeIntegralInRange(0, 2);
  s.reportKind = static_cast<ReportKind>(kind);
  const int days = in.ConsumeIntegralInRange(0, 9);
  if (kind == 1) {
    s.beginDate = DayFromDate(8, 5, 1995);  // a Monday
    s.endDate = AddDays(s.beginDate, 6);
  } else if (kind == 2) {
    s.beginDate = DayFromDate(1, 5, 1995);
    s.endDate = DayFromDate(31, 5, 1995);
  } else {
    s.beginDate = DayFromDate(14, 5, 1995);
    s.endDate = AddDays(s.beginDate, days);
  }

  AppointmentTable table;
  const int entries = in.ConsumeIntegralInRange(0, 40);
  for (int i = 0; i < entries && in.remaining_bytes() > 0; ++i) {
    Appointment* e = table.NewEntry();
    DayNumber day = AddDays(s.beginDate, in.ConsumeIntegralInRange(-2, 31));
    if (day > s.endDate) day = s.endDate;
    // Texts as every reader leaves them: UTF-8 (the appointment reader decodes the file's CP437
    // bytes), and no character in them moves the print position.
    e->text = BlankLayoutControls(Cp437TextToUtf8(in.ConsumeRandomLengthString(65)));
    switch (in.ConsumeIntegralInRange(0, 2)) {
      case 0:
        e->kind = KindTask;
        e->text = PadRight(e->text, 64);
        e->stamp = MakeStamp(day, in.ConsumeBool() ? 0 : 25, 0, 2 * i % 60);
        continue;
      case 1:
        e->kind = KindDay;
        e->stamp = MakeStamp(day, 0, 0, 0);
        break;
      default:
        e->kind = KindTimed;
        e->stamp =
            MakeStamp(day, in.ConsumeIntegralInRange(0, 23), in.ConsumeIntegralInRange(0, 59), 56);
    }
    if (in.ConsumeBool()) {
      // A note block as the readers keep it, its size field from the fuzzer.
      std::vector<uint8_t> block =
          in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 300));
      e->kind |= FlagNotes;
      e->notes = table.KeepNotes(std::move(block));
    }
  }
  SortAppointments(table);
  AddEndOfDataEntry(table, s.endDate);

  testing::FakeTerminal terminal(false);
  MemoryOutput output;
  WriteReport(s, table, output, terminal);
  fuzz::CheckPagedReport(output.Bytes(), s.pageLength, {});
  return 0;
}
