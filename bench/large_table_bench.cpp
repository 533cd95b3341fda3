// Benchmark: appointment tables of 845, 5,000, 100,000 and 1,000,000 entries (a year of a
// calendar of up to 2,740 events a day, entered out of order), sorted and run through the
// daily, weekly and monthly layouts into a disk file. Prints the time of each step and the
// peak memory of the process; each time is the best of 5 runs. An argument names the folder
// of the report files (default /tmp).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "common/defaults_block.h"
#include "common/run_settings.h"
#include "platform/terminal/terminal.h"
#include "platform/text.h"
#include "report/output/report_output.h"
#include "report/output/report_writer.h"
#include "report/table/appointment_table.h"

namespace {

using namespace solmek;
using Ms = std::chrono::duration<double, std::milli>;

// `count` timed entries spread over the 365 days from `first`, in a scrambled order.
void FillTable(AppointmentTable& table, DayNumber first, int count) {
  uint32_t state = 12345;
  for (int i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    const int slot = static_cast<int>((state >> 8) % static_cast<uint32_t>(count));
    Appointment* e = table.NewEntry();
    DayNumber day = AddDays(first, static_cast<int>((static_cast<long>(slot) * 365) / count));
    e->kind = KindTimed;
    e->stamp = MakeStamp(day, 6 + slot % 14, (slot * 7) % 60, 0);
    e->text = PadRight("Event " + std::to_string(slot), 65);
  }
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "/tmp";
  DefaultsBytes bytes = ShippedDefaults();
  RunSettings base{DefaultsBlock(bytes.data())};
  base.today = DayFromDate(1, 1, 2026);
  base.todayText = "01/01/26 ";
  base.nowText = "08:30am";
  base.calendarPath = "PERSONAL.APP";
  base.screenOut = false;
  base.fileOut = true;
  std::printf("%9s %9s %9s %9s %9s\n", "entries", "fill+sort", "daily", "weekly", "monthly");
  constexpr int kRuns = 5;
  const DayNumber first = DayFromDate(5, 1, 2026);  // a Monday
  const DayNumber last = AddDays(first, 364);
  for (int count : {845, 5000, 100000, 1000000}) {
    AppointmentTable table(1);
    double sortTime = 1e300;
    for (int run = 0; run < kRuns; ++run) {
      const auto started = std::chrono::steady_clock::now();
      table = AppointmentTable(count);
      FillTable(table, first, count);
      SortAppointments(table);
      AddEndOfDataEntry(table, last);
      sortTime = std::min(sortTime, Ms(std::chrono::steady_clock::now() - started).count());
    }
    double times[3] = {1e300, 1e300, 1e300};
    const ReportKind kinds[3] = {ReportKind::kDaily, ReportKind::kWeekly, ReportKind::kMonthly};
    for (int k = 0; k < 3; ++k) {
      RunSettings settings = base;
      settings.reportKind = kinds[k];
      settings.beginDate = first;
      settings.endDate = last;
      settings.outputPath = folder + "/large_table_bench.rpt";
      for (int run = 0; run < kRuns; ++run) {
        const auto begun = std::chrono::steady_clock::now();
        auto output = OpenFileOutput(settings.outputPath);
        auto terminal = MakePlainTerminal();
        WriteReport(settings, table, *output, *terminal);
        if (!output->Close()) {
          std::fprintf(stderr, "cannot write %s\n", settings.outputPath.c_str());
          return 1;
        }
        times[k] = std::min(times[k], Ms(std::chrono::steady_clock::now() - begun).count());
      }
    }
    std::printf("%9d %7.1fms %7.1fms %7.1fms %7.1fms\n", table.Count() - 1, sortTime, times[0],
                times[1], times[2]);
  }
  std::printf("peak memory: %ld KB\n", PeakKilobytes());
  return 0;
}
