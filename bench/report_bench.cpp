// Benchmark: a year of daily pages (366 days, notes on) from a full table of 845 entries with
// notes, written to a disk file (by default in the temporary folder, never the working one).
// Prints the time taken and the peak memory of the process.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/defaults_block.h"
#include "common/run_settings.h"
#include "platform/terminal/terminal.h"
#include "platform/text.h"
#include "report/output/report_output.h"
#include "report/output/report_writer.h"
#include "report/table/appointment_table.h"

namespace {

using namespace solmek;

// A note of three CR LF separated lines, as the calendar reader copies them.
std::vector<uint8_t> Note(int i) {
  std::string body = "Note line one of entry " + std::to_string(i) +
                     "\r\nSecond line with a little more text to show\r\nThird line";
  body += '\0';
  // The length word in front counts itself, the text and the closing NUL, low byte first: entry 0
  // has 81 characters, so its size is 84.
  size_t size = body.size() + 2;
  std::vector<uint8_t> block(size);
  block[0] = static_cast<uint8_t>(size & 0xFF);
  block[1] = static_cast<uint8_t>(size >> 8);
  for (size_t i = 0; i < body.size(); ++i) block[i + 2] = static_cast<uint8_t>(body[i]);
  return block;
}

void FillTable(AppointmentTable& table, DayNumber first) {
  for (int i = 0; i < AppointmentLimit; ++i) {
    Appointment* e = table.NewEntry();
    // Integer division spreads the entries over the 366 days of a leap year, already in date
    // order: index 0 falls on day 0 and index 844 on 844 * 366 / 845 = 365, the last day.
    DayNumber day = AddDays(first, (i * 366) / AppointmentLimit);
    if (i % 7 == 0) {
      e->kind = KindDay | FlagNotes | FlagHoliday;
      e->stamp = MakeStamp(day, 0, 0, 0);
      e->text = PadRight("Day text " + std::to_string(i), 61);
    } else {
      e->kind = KindTimed | FlagNotes | FlagAlarm;
      // Hours run from 8 to 19 and minutes step through the quarters: entry 5 is at 13:15.
      e->stamp = MakeStamp(day, 8 + i % 12, (i * 15) % 60, 56);
      e->text = PadRight("Appointment number " + std::to_string(i) + " with a longer text", 65);
    }
    e->notes = table.KeepNotes(Note(i));
  }
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // A high-water mark over the whole life of the process, in kilobytes on Linux, so it covers
  // filling the table as well as the report.
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  if (argc > 1) {
    path = argv[1];
  } else {
    // The error_code overload reports a failure instead of throwing, so the fallback below can
    // apply.
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) folder = "/tmp";
    path = (folder / "report_bench.rpt").string();
  }
  DefaultsBytes bytes = ShippedDefaults();
  // DefaultsBlock holds only a pointer into the array, so bytes has to outlive it.
  RunSettings settings{DefaultsBlock(bytes.data())};
  settings.reportKind = ReportKind::kDaily;
  settings.today = DayFromDate(1, 1, 1996);
  settings.todayText = "01/01/96 ";
  settings.nowText = "08:30am";
  settings.calendarPath = "PERSONAL.APP";
  settings.beginDate = DayFromDate(1, 1, 1996);
  settings.endDate = DayFromDate(31, 12, 1996);
  settings.screenOut = false;
  settings.fileOut = true;
  settings.printNotes = true;
  settings.outputPath = path;

  auto started = std::chrono::steady_clock::now();
  AppointmentTable table;
  FillTable(table, settings.beginDate);
  // Sorting comes before the end-of-data entry is added, so the sort never has to place that
  // entry.
  SortAppointments(table);
  AddEndOfDataEntry(table, settings.endDate);
  auto filled = std::chrono::steady_clock::now();

  auto output = OpenFileOutput(path);
  auto terminal = MakePlainTerminal();
  WriteReport(settings, table, *output, *terminal);
  // Closing is part of the measured report time, and its result decides both the "write failed"
  // remark and the exit status.
  bool ok = output->Close();
  auto done = std::chrono::steady_clock::now();

  using ms = std::chrono::duration<double, std::milli>;
  std::printf("entries: %d, pages: 366, file: %s%s\n", table.Count(), path.c_str(),
              ok ? "" : " (write failed)");
  std::printf("table: %.1f ms, report: %.1f ms, peak memory: %ld KB\n",
              ms(filled - started).count(), ms(done - filled).count(), PeakKilobytes());
  return ok ? 0 : 1;
}
