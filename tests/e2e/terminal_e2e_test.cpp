// The report program on a real terminal.
#include <gtest/gtest.h>

#include "tests/support/calendar_builder.h"
#include "tests/support/program_runner.h"
#include "tests/support/tmux_session.h"

namespace solmek::testing {
namespace {

TEST(Terminal, WarningWaitsForOneKeyOnATerminal) {
  TempDir dir;
  CalendarBuilder().WriteTo(dir.File("PERSONAL.APP"));
  TmuxSession s({SOLMEK_BINARY, "/Q", "/F", "x.rpt"}, {.workingDirectory = dir.Path()});
  ASSERT_TRUE(s.WaitForText("Unrecognized option: /Q"));
  ASSERT_TRUE(s.WaitForText("Press any key to continue..."));
  EXPECT_FALSE(s.WaitForExit(300).has_value());
  s.SendKeys({"x"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

}  // namespace
}  // namespace solmek::testing
