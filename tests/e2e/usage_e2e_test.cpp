// --help run as a user runs it: the usage text on standard output with the defaults installed
// in the program file that runs and the files it would read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "common/defaults_block.h"
#include "tests/support/calendar_builder.h"
#include "tests/support/patched_program.h"
#include "tests/support/program_runner.h"
#include "tests/support/shipped_defaults_image.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Usage, ShowsRangesAndShippedDefaultsOnStandardOutput) {
  TempDir dir;
  // Options before --help do not change what it reports: it shows the installed defaults.
  ProgramRun r = RunProgram(kSolmek, {"/D", "3", "/G", "--help"}, {.workingDirectory = dir.Path()});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  for (const char* part :
       {"Usage: solmek [option [argument]] ...\n",
        "  /D [count]      a daily report of count days (1-366)\n",
        "80-99 are 1980-1999, 00-79 are 2000-2079", "  report          weekly, 1 week\n",
        "  calendar file   PERSONAL.APP\n                  not found now\n",
        "  output file     PERSONAL.RPT (written with /F)\n", "  line draw       off\n",
        "  page length     59 lines", "  time format     12-hour (08:30a)\n",
        "  daily start     08:00a\n", "The manual: man solmek."}) {
    EXPECT_TRUE(Has(r.out, part)) << part << "\n" << r.out;
  }
  EXPECT_FALSE(Has(r.out, "Dayily")) << "--help is not the short help screen";
  EXPECT_FALSE(Has(r.out, "1-365")) << "the counts taken are 1-366";
}

TEST(Usage, ShowsTheDefaultsInstalledInThisProgramFile) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("work"));
  std::string copy = PatchedProgram(kSolmek, dir, [](DefaultsBlock& b) {
    b.SetString(defaults_offset::kCalendarFile, kFileNameCapacity, "other.app");
    b.SetString(defaults_offset::kTaskFile, kFileNameCapacity, "TODO.DAT");
    b.SetByte(defaults_offset::kReportKind, 2);
    b.SetU16(defaults_offset::kPeriodCount, 3);
    b.SetU16(defaults_offset::kPageLength, 66);
    b.SetByte(defaults_offset::kTimeFormat, 0);
    b.SetByte(defaults_offset::kPrintNotes, 0);
    b.SetByte(defaults_offset::kUseLineDraw, 1);
    b.SetString(defaults_offset::kPrinterSetup, kPrinterStringCapacity,
                "\x1b"
                "E");
  });
  // The calendar lies beside the program (searched, and by any case); the task file there
  // is not found, since the task file is never searched for.
  CalendarBuilder().WriteTo(dir.File("OTHER.APP"));
  WriteFile(dir.File("TODO.DAT"), std::string(430, 'x'));
  ProgramRun r = RunProgram(copy, {"--help"}, {.workingDirectory = dir.File("work")});
  EXPECT_EQ(r.exitCode, 0);
  for (const std::string& part :
       {"Installed defaults, read from " + copy + ":\n",
        std::string("  report          monthly, 3 months\n"),
        "  calendar file   other.app\n                  found now: " + dir.File("OTHER.APP") + "\n",
        std::string("  task file       TODO.DAT (read with /T)\n                  not found now\n"),
        std::string("  /C file         the calendar file (default other.app)\n"),
        std::string("  notes           not printed without /N\n"),
        std::string("  line draw       on\n"), std::string("  page length     66 lines"),
        std::string("  time format     24-hour (08:30)\n"),
        std::string("  daily start     08:00\n"), std::string("  printer set-up  \"#27E\"\n"),
        "The directory of the solmek program is " + dir.Path() + ".\n"}) {
    EXPECT_TRUE(Has(r.out, part)) << part << "\n" << r.out;
  }
  // The shipped program says otherwise.
  ProgramRun shipped = RunProgram(kSolmek, {"--help"}, {.workingDirectory = dir.File("work")});
  EXPECT_TRUE(Has(shipped.out, "  report          weekly, 1 week\n")) << shipped.out;

  // Run from the directory that holds the task file, it is found there.
  r = RunProgram(copy, {"--help"}, {.workingDirectory = dir.Path()});
  EXPECT_TRUE(
      Has(r.out, "  task file       TODO.DAT (read with /T)\n                  found now: " +
                     dir.File("TODO.DAT") + "\n"))
      << r.out;
}

// The report program reads each field at its offset: a copy whose block is the shipped
// image with bytes changed at the fields' offsets (written here, not through the block's
// setters) shows the changed values and keeps the others.
TEST(Usage, ReadsEachFieldAtItsOffset) {
  TempDir dir;
  const std::map<size_t, std::string> changes = {
      {13,
       "\x05"
       "X.APP"},  // CalendarFile
      {93,
       "\x05"
       "X.RPT"},  // OutputFile
      {173,
       "\x05"
       "X.DAT"},                          // TaskFile
      {253, std::string(1, '\0')},        // TasksFirst
      {254, std::string("\x03\x00", 2)},  // PeriodCount 3
      {256, std::string("\x00", 1)},      // ReportKind daily
      {264,
       "\x02"
       "AB"},  // PrinterSetup
      {294,
       "\x01"
       "Z"},                                      // PrinterTermination
      {324, std::string("\x42\x00", 2)},          // PageLength 66
      {326, std::string("\x90\x7E\x00\x00", 4)},  // DailyStartTime 9:00
      {330, "\x01"},                              // UseLineDraw
      {331, "\x01"},                              // VideoMax
      {333, std::string(1, '\0')},                // PrintNotes
      {334, std::string(1, '\0')},                // TimeFormat 24-hour
      {335, "\x01"},                              // PrintEndTime
  };
  std::string copy = PatchedProgram(kSolmek, dir, [&](DefaultsBlock& b) {
    std::copy(std::begin(kShippedDefaultsImage), std::end(kShippedDefaultsImage), b.Bytes());
    for (const auto& [offset, bytes] : changes) {
      std::copy(bytes.begin(), bytes.end(), b.Bytes() + offset);
    }
  });
  ProgramRun r = RunProgram(copy, {"--help"}, {.workingDirectory = dir.Path()});
  EXPECT_EQ(r.exitCode, 0);
  for (const char* part : {
           "  report          daily, 3 days\n",
           "  calendar file   X.APP\n",
           "  task file       X.DAT (read with /T)\n",
           "  output file     X.RPT (written with /F)\n",
           "  notes           not printed without /N\n",
           "  line draw       on\n",
           "  video max       on\n",
           "  page length     66 lines",
           "  time format     24-hour (08:30)\n",
           "  daily start     09:00\n",
           "  end times       shown\n",
           "  tasks           after the day's appointments\n",
           "  printer set-up  \"AB\"\n",
           "  printer end     \"Z\"\n",
       }) {
    EXPECT_TRUE(Has(r.out, part)) << part << "\n" << r.out;
  }
}

TEST(Usage, CalendarAlongPath) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("bin"));
  std::filesystem::create_directories(dir.File("work"));
  CalendarBuilder().WriteTo(dir.File("bin/PERSONAL.APP"));
  ProgramRun r = RunProgram(kSolmek, {"--help"},
                            {.workingDirectory = dir.File("work"),
                             .env = {{"PATH", dir.File("bin") + ":/usr/bin:/bin"}}});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Has(r.out, "  calendar file   PERSONAL.APP\n                  found now: " +
                             dir.File("bin/PERSONAL.APP") + "\n"))
      << r.out;
}

TEST(Usage, LinesFitTheTerminal) {
  TempDir dir;
  ProgramRun r = RunProgram(kSolmek, {"--help"}, {.workingDirectory = dir.Path()});
  const std::string ownDirectory = std::filesystem::path(kSolmek).parent_path().string();
  ASSERT_EQ(r.out.back(), '\n');
  size_t start = 0;
  for (size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = r.out.substr(start, end - start);
    // Only the lines that name this program file or its directory may be longer.
    if (!Has(line, ownDirectory)) {
      EXPECT_LE(line.size(), 79u) << line;
    }
  }
}

}  // namespace
}  // namespace solmek::testing
