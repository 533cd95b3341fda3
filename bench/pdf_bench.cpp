// Time, size and memory of rendering a year of monthly pages and a month of daily pages as PDF.
//   pdf_bench [output directory]   also writes the two PDFs there
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "report/pdf/pdf_report.h"
#include "tests/support/program_runner.h"
#include "tests/support/sample_report.h"

namespace {

using solmek::testing::kSamplePageLength;

// The best of a few renderings, so that a busy machine does not count.
constexpr int kRounds = 5;

void Measure(const char* name, const std::string& report, const std::string& outDir) {
  double best = 1e9;
  solmek::PdfRendering r;
  for (int i = 0; i < kRounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    r = solmek::RenderReportPdf(report, kSamplePageLength, solmek::DefaultPaperSize());
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  if (!r.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", name, r.error.c_str());
    return;
  }
  std::printf("%-28s %4zu pages %8.1f ms %8.1f KiB PDF (%zu KiB text)\n", name,
              static_cast<size_t>(std::count(report.begin(), report.end(), '\f')), best,
              r.pdf.size() / 1024.0, report.size() / 1024);
  if (!outDir.empty()) solmek::testing::WriteFile(outDir + "/" + name + ".pdf", r.pdf);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace solmek::testing;
  std::string outDir = argc > 1 ? argv[1] : "";
  Measure("year-of-months", MonthlyReport(kLineDraw, 12, false), outDir);
  Measure("year-of-months-plain", MonthlyReport(kPlainMonthly, 12, false), outDir);
  Measure("month-of-days", DailyReport(kLineDraw, 31), outDir);
  Measure("month-of-days-plain", DailyReport(kPlainDaily, 31), outDir);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory %ld KiB\n", usage.ru_maxrss);
  return 0;
}
