// One report pass for the tests: settings as a run on 14 May 1995 at 8:30 with the calendar
// PERSONAL.APP and a disk file as the output, a table, a memory output and a fake terminal.
#pragma once

#include <string>

#include "common/defaults_block.h"
#include "common/run_settings.h"
#include "report/output/report_output.h"
#include "report/output/report_writer.h"
#include "report/table/appointment_table.h"
#include "tests/support/fake_terminal.h"
#include "tests/support/table_builder.h"

namespace solmek::testing {

struct ReportFixture {
  ReportFixture();
  ReportFixture(const ReportFixture&) = delete;
  ReportFixture& operator=(const ReportFixture&) = delete;

  void Daily(DayNumber begin, DayNumber end);
  /// Weeks from the Monday of `begin`'s week, as the option pass makes them.
  void Weekly(DayNumber begin, int weeks);
  void Monthly(DayNumber first, DayNumber last);
  /// The screen as the output: line-drawing characters, pauses on the fake terminal.
  void ToScreen(bool interactive);
  void ToPrinter();
  void Finish() { build.Finish(settings.endDate); }
  /// Runs the pass and gives what the output received.
  std::string Write();

  DefaultsBytes bytes = ShippedDefaults();
  RunSettings settings{DefaultsBlock(bytes.data())};
  AppointmentTable table;
  TableBuilder build{table};
  MemoryOutput output;
  FakeTerminal terminal;
  PassResult result = PassResult::kDone;
};

/// The lines of a report text, split at CR LF; form feeds stay at the start of the line
/// after them.
std::vector<std::string> Lines(const std::string& report);

}  // namespace solmek::testing
