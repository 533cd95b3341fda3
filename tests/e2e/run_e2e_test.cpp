// The report program run as a user runs it: help, version, fatal errors, the defaults block
// inside the program file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/calendar_builder.h"
#include "tests/support/patched_program.h"
#include "tests/support/program_runner.h"
#include "tests/support/shipped_defaults_image.h"

namespace solmek::testing {
namespace {

// Runs the built report program with chosen arguments and compares its exit code, standard output
// and standard error with the expected text. Tests that need a calendar write one into a temporary
// directory of their own and run the program there, so the default name PERSONAL.APP resolves
// without /C. Two tests read the program file's bytes instead of running it, and check the
// defaults block found by its ID string. Another changes that block in a copy and runs the copy,
// which ties the bytes to what the program does.
const std::string kSolmek = SOLMEK_BINARY;
// Starts without a newline because the messages put before it already end their own line.
const std::string kFatalTail = "  Enter: SOLMEK /? for Short Help.\n";

// The search resumes one character after each hit, so overlapping matches count: "aa" occurs twice
// in "aaa".
size_t CountOccurrences(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

TEST(Run, HelpScreen) {
  const std::string expected =
      "SOLMEK 1.04 : SK+ Formatted SOLMEK\n"
      "Usage: SOLMEK [Options]\n"
      "Options: Space is required between /Option & Parameter \n"
      "   /B MM/DD/YY    {Begin Date}           Default=Todays Date\n"
      "   /C filename    {Calendar}             Default=PERSONAL.APP\n"
      "   /D 1-365       {Dayily Report}        Default=1 Day\n"
      "   /E MM/DD/YY    {End Date}             Default=Begin Date+Days\n"
      "   /F [filename]  {File Out}             Default=Screen Output\n"
      "   /G             {Graphics Output}      Default=No Line Draw\n"
      "   /H             {Help}                 This Help Screen\n"
      "   /M [1-12]      {Monthly Reports}      Default=1 Month\n"
      "   /N [nn]        {Note Limit}           Default=No Notes\n"
      "   /P             {Print Output}         Default=Screen Output\n"
      "   /T [filename]  {Task File}            Default=RTM.DAT\n"
      "   /V             {Max Video}            Default=25 Lines\n"
      "   /W [1-52]      {Weekly Reports}       Default=1 Week\n"
      "   /?             {Help}                 This Help Screen\n";
  // Help has to win over what surrounds it: /D before it must not take it as its parameter, and /X
  // after it must not bring an unrecognized-option warning, hence the empty standard error. No
  // calendar is set up for these runs.
  for (const char* option : {"/?", "/H", "-h", "-?"}) {
    ProgramRun r = RunProgram(kSolmek, {"/D", option, "/X"});
    EXPECT_EQ(r.exitCode, 0) << option;
    EXPECT_EQ(r.out, expected) << ShortDiff(expected, r.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST(Run, Version) {
  ProgramRun r = RunProgram(kSolmek, {"--version"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "SOLMEK 1.04 \n");
}

TEST(Run, FatalErrors) {
  TempDir dir;
  // The date and output cases need a calendar that opens, or the run could end on the missing
  // calendar instead. It is also the input file that /F PERSONAL.APP must not overwrite.
  CalendarBuilder().WriteTo(dir.File("PERSONAL.APP"));
  struct Case {
    std::vector<std::string> args;
    // Holds the whole message with its newline, so the help hint must follow on the very next
    // line.
    std::string first;
  } cases[] = {
      {{"/C", "NONE.APP"},
       "  *** ERROR! - NONE.APP Not Found or Invalid Calendar File Specified.\n"},
      {{"/B", "02/29/94"}, "  *** ERROR! - 02/29/94 Invalid Begin Date Specified.\n"},
      {{"/B", "1/5/94"}, "  *** ERROR! - 1/5/94 Invalid Begin Date Specified.\n"},
      {{"/E", "13/01/95"}, "  *** ERROR! - 13/01/95 Invalid End Date Specified.\n"},
      {{"/E"}, "  *** ERROR! - /E Invalid End Date Specified.\n"},
      {{"/C"}, "  *** ERROR! - /C Not Found or Invalid Calendar File Specified.\n"},
      {{"/F", "PERSONAL.APP"},
       "  *** ERROR! - PERSONAL.APP: is an input file of this run; the report is not written "
       "over it.\n"},
      {{"/F", dir.File("missing/x.rpt")},
       "  *** ERROR! - " + dir.File("missing/x.rpt") + ": No such file or directory\n"},
  };
  for (const Case& c : cases) {
    ProgramRun r = RunProgram(kSolmek, c.args, {.workingDirectory = dir.Path()});
    EXPECT_EQ(r.exitCode, 1) << c.args[0];
    EXPECT_NE(r.err.find(c.first + kFatalTail), std::string::npos) << r.err;
  }
}

TEST(Run, CalendarFoundAlongPath) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("bin"));
  std::filesystem::create_directories(dir.File("work"));
  // The name is in lower case while the default is PERSONAL.APP, and the work directory stays
  // empty: the run succeeds only if the search goes through PATH and ignores case.
  CalendarBuilder().WriteTo(dir.File("bin/personal.app"));
  ProgramRun r = RunProgram(kSolmek, {"/F", "out.rpt"},
                            {.workingDirectory = dir.File("work"),
                             .env = {{"PATH", dir.File("bin") + ":/usr/bin:/bin"}}});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(Run, UnrecognizedOptionWaitsForOneKey) {
  TempDir dir;
  CalendarBuilder().WriteTo(dir.File("PERSONAL.APP"));
  ProgramRun r = RunProgram(kSolmek, {"/Q", "/F", "x.rpt"}, {.workingDirectory = dir.Path()});
  EXPECT_EQ(r.exitCode, 0);
  // Position 0 means that nothing is written before the warning. The three spaces are the start of
  // the padding that follows the prompt.
  EXPECT_EQ(r.err.find("Unrecognized option: /Q\nPress any key to continue...   "), 0u) << r.err;
}

TEST(Run, DefaultsBlockLiesOnceInTheProgramFile) {
  std::string bytes = ReadFile(kSolmek);
  // The lookup below takes the first match, so a second copy of the ID would leave open which
  // block is checked.
  ASSERT_EQ(CountOccurrences(bytes, kId), 1u);
  size_t at = bytes.find(kId);
  // The shipped values follow the ID string byte for byte.
  EXPECT_EQ(bytes.substr(at + 13, 13), std::string("\x0cPERSONAL.APP"));
  EXPECT_EQ(static_cast<uint8_t>(bytes[at + 324]), 59);
}

// The 337 bytes behind the ID string in the built program are the shipped image, byte for
// byte: a field that moves in the code shows here.
TEST(Run, BuiltProgramHoldsTheShippedImage) {
  std::string bytes = ReadFile(kSolmek);
  size_t at = bytes.find(kId);
  ASSERT_NE(at, std::string::npos);
  // With fewer bytes left, substr would return a shorter block and the loop would index past its
  // end.
  ASSERT_GE(bytes.size() - at, sizeof kShippedDefaultsImage);
  // Built from a range, because a C-string constructor would stop at the first zero byte.
  const std::string image(std::begin(kShippedDefaultsImage), std::end(kShippedDefaultsImage));
  const std::string block = bytes.substr(at, image.size());
  for (size_t i = 0; i < image.size(); ++i) {
    EXPECT_EQ(static_cast<uint8_t>(block[i]), static_cast<uint8_t>(image[i])) << "offset " << i;
  }
}

TEST(Run, PatchedProgramFileChangesTheNextRun) {
  TempDir dir;
  std::string copy = PatchedProgram(kSolmek, dir, [](DefaultsBlock& b) {
    const std::string name = "OTHER.APP";
    // The name is stored as a length byte at offset 13 and its characters from 14. OTHER.APP has 9
    // characters and fills 14 to 22, so the last three of the shipped 12-character name stay at 23
    // to 25; the length byte is what cuts them off.
    b.SetByte(13, static_cast<uint8_t>(name.size()));
    std::copy(name.begin(), name.end(), b.Bytes() + 14);
  });
  ProgramRun r = RunProgram(copy, {}, {.workingDirectory = dir.Path()});
  // Failing on OTHER.APP without any argument shows that the name came from the patched bytes.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("  *** ERROR! - OTHER.APP Not Found or Invalid Calendar File Specified."),
            std::string::npos)
      << r.err;
  // Once the file exists under the patched name, the run goes on.
  CalendarBuilder().WriteTo(dir.File("OTHER.APP"));
  r = RunProgram(copy, {"/F", "x.rpt"}, {.workingDirectory = dir.Path()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

// Every warning of the options gets its own key wait, in order: the unrecognized options as
// they stand on the command line, then the forced end date, or the fatal error of a bad date
// after them.
TEST(Run, OptionWarningsInOrderBeforeTheOutcome) {
  // The prompt has 28 characters, and 51 spaces fill the line to 79.
  const std::string wait = "Press any key to continue..." + std::string(51, ' ') + "\n";
  const std::string forced =
      "  *** Warning: - End Date < Begin Date --- Begin/End Date Forced Equal\n";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string start;  // how the console output begins
  } cases[] = {
      {{"/Q", "/B", "05/14/95", "/E", "05/01/95", "/D", "/Z", "/F", "x.rpt"},
       0,
       "Unrecognized option: /Q\n" + wait + "Unrecognized option: /Z\n" + wait + forced + wait +
           "SOLMEK 1.04 : SK+ Formatted SOLMEK\n"},
      {{"/Q", "/B", "13/01/95", "/Z"},
       1,
       "Unrecognized option: /Q\n" + wait + "Unrecognized option: /Z\n" + wait +
           "  *** ERROR! - 13/01/95 Invalid Begin Date Specified.\n" + kFatalTail},
  };
  // In the first case /Z after /D is still reported and not taken as a day count, and the end date
  // 05/01/95 lies before 05/14/95, so the forced-date warning comes third. In the second the bad
  // date stands before /Z, yet its error comes after both warnings.
  for (const Case& c : cases) {
    TempDir dir;
    CalendarBuilder().WriteTo(dir.File("PERSONAL.APP"));
    ProgramRun r = RunProgram(kSolmek, c.args, {.workingDirectory = dir.Path()});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0];
    // Only the beginning is compared. Output shorter than expected gives a shorter string and
    // fails the comparison.
    EXPECT_EQ(r.err.substr(0, c.start.size()), c.start) << r.err;
  }
}

}  // namespace
}  // namespace solmek::testing
