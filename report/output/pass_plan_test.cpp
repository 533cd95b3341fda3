// The plans of the passes: the screen pass's note limit cut to the screen, the printed copy
// after Alt-P keeping the screen pass's values, and the writer taking the plan's values over
// the option pass's.
#include "report/output/pass_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/output/report_writer.h"
#include "tests/support/report_fixture.h"

namespace solmek::testing {
namespace {

const DayNumber kDay = Day(14, 5, 1995);

TEST(PassPlan, ScreenPassCutsTheNoteLimitToTheScreen) {
  struct Case {
    int rows;
    int16_t optionLimit;
    int16_t planned;
  };
  const Case cases[] = {
      {25, 50, 15},  // the shipped limit on the PC's 25 rows
      {50, 50, 40},  // /V: 50 rows
      {25, 15, 15},  // just fits
      {25, 3, 3},    // /N 3 stays
      {50, 45, 40}, {43, 50, 33},
  };
  for (const Case& c : cases) {
    RunSettings settings;
    settings.noteLimit = c.optionLimit;
    settings.screenRows = 25;  // the set-up's rows; the plan takes the rows it is given
    const PassPlan plan = ScreenPlan(settings, c.rows, "WORK.APP");
    EXPECT_EQ(plan.noteLimit, c.planned) << c.rows << " rows, /N " << c.optionLimit;
    EXPECT_EQ(plan.screenRows, c.rows);
    EXPECT_TRUE(plan.ToScreen());
    EXPECT_EQ(plan.title, "WORK.APP");
    // The settings keep the option pass's limit.
    EXPECT_EQ(settings.noteLimit, c.optionLimit);
  }
}

TEST(PassPlan, PrintedCopyKeepsTheScreenPassLimitAndTitle) {
  RunSettings settings;
  settings.noteLimit = 50;
  const PassPlan screen = ScreenPlan(settings, 25, "Team calendar");
  for (bool takesPdf : {false, true}) {
    const PassPlan copy = PrintedCopyPlan(screen, takesPdf);
    EXPECT_TRUE(copy.ToPrinter());
    EXPECT_EQ(copy.noteLimit, 15);
    EXPECT_EQ(copy.title, "Team calendar");
    EXPECT_EQ(copy.printerTakesPdf, takesPdf);
    EXPECT_EQ(copy.SendsPrinterStrings(), !takesPdf);
  }
}

TEST(PassPlan, OptionsPlanIsTheDestinationTheOptionsChose) {
  struct Case {
    bool screenOut, fileOut, printerOut;
    PassDestination destination;
  };
  const Case cases[] = {
      {true, false, false, PassDestination::kScreen},
      {false, true, false, PassDestination::kDiskFile},
      {false, true, true, PassDestination::kDiskFile},  // /F with /P: the disk file
      {false, false, true, PassDestination::kPrinter},
  };
  for (const Case& c : cases) {
    RunSettings settings;
    settings.screenOut = c.screenOut;
    settings.fileOut = c.fileOut;
    settings.printerOut = c.printerOut;
    settings.noteLimit = 50;
    settings.calendarPath = "PERSONAL.APP";
    const PassPlan plan = OptionsPlan(settings);
    EXPECT_EQ(plan.destination, c.destination);
    EXPECT_EQ(plan.noteLimit, 50);
    EXPECT_EQ(plan.title, "PERSONAL.APP");
    EXPECT_FALSE(plan.SendsPrinterStrings() && plan.printerTakesPdf);
  }
}

// A daily page with a note of 20 lines "n01" to "n20"; the settings as the option pass left
// them (limit 50, PERSONAL.APP).
struct LongNote {
  LongNote() {
    f.Daily(kDay, kDay);
    std::vector<std::string> note;
    for (int i = 1; i <= 20; ++i) note.push_back((i < 10 ? "n0" : "n") + std::to_string(i));
    f.build.Timed(kDay, 9, 0, "Review", 0, note);
    f.Finish();
  }
  std::string Write(const PassPlan& plan) {
    f.output = MemoryOutput();
    WriteReport(f.settings, plan, f.table, f.output, f.terminal);
    return f.output.Bytes();
  }
  ReportFixture f;
};

TEST(PassPlan, WriterTakesThePlanNotTheOptions) {
  LongNote run;
  run.f.ToPrinter();
  // Printed at once: the options' limit, every line.
  const std::string direct = run.Write(OptionsPlan(run.f.settings));
  EXPECT_NE(direct.find("n20"), std::string::npos);
  EXPECT_NE(direct.find("PERSONAL.APP"), std::string::npos);

  // Printed after Alt-P on a 25-row screen: the screen pass's 15 lines, and the title the
  // run found (a server calendar's display name).
  const PassPlan screen = ScreenPlan(run.f.settings, 25, "Team calendar");
  const std::string copy = run.Write(PrintedCopyPlan(screen, false));
  EXPECT_NE(copy.find("n15"), std::string::npos);
  EXPECT_EQ(copy.find("n16"), std::string::npos);
  EXPECT_NE(copy.find("Team calendar"), std::string::npos);
  EXPECT_EQ(copy.find("PERSONAL.APP"), std::string::npos);
  EXPECT_EQ(run.f.settings.noteLimit, 50);
}

}  // namespace
}  // namespace solmek::testing
