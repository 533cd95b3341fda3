// The modules of the report program: a text run maps none of their libraries, a run that
// needs one loads it from beside the program, and a missing or broken module ends the run
// with an error that names the file and where to get it.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/calendar_builder.h"
#include "tests/support/patched_program.h"
#include "tests/support/program_runner.h"
#include "tests/support/tmux_session.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;

const std::string kCalendarIcs =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//solmek tests//EN\r\n"
    "BEGIN:VEVENT\r\nUID:m\r\nDTSTART:20261215T100000\r\nSUMMARY:Module review\r\n"
    "END:VEVENT\r\nEND:VCALENDAR\r\n";

// The shared objects the dynamic loader opened in a run (LD_DEBUG=files writes one
// "file=NAME [0];  needed by ..." or "... dynamically loaded by ..." line for each).
std::vector<std::string> LoadedFiles(const std::string& debugOutput) {
  std::vector<std::string> files;
  size_t at = 0;
  while ((at = debugOutput.find("file=", at)) != std::string::npos) {
    at += 5;
    size_t end = debugOutput.find_first_of(" \n[", at);
    files.push_back(debugOutput.substr(at, end - at));
  }
  return files;
}

bool Maps(const std::vector<std::string>& files, const std::string& part) {
  for (const std::string& f : files) {
    if (f.find(part) != std::string::npos) return true;
  }
  return false;
}

class ModulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CalendarBuilder()
        .Add(DayRecord{
            .year = 2026, .month = 12, .day = 15, .items = {{.hour = 10, .text = "Module review"}}})
        .WriteTo(dir_.File("PERSONAL.APP"));
    WriteFile(dir_.File("cal.ics"), kCalendarIcs);
  }

  ProgramRun Run(const std::string& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env = {}) {
    return RunProgram(program, args, {.workingDirectory = dir_.Path(), .env = env});
  }

  TempDir dir_;
};

// Which libraries each kind of run maps, seen by the dynamic loader of the real program.
TEST_F(ModulesTest, ARunMapsOnlyTheLibrariesItUses) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> mapped;
    std::vector<std::string> notMapped;
  };
  const std::vector<std::string> kAll = {
      "libcairo", "libpango",    "libical", "libcups", "libglib", "libharfbuzz", "libfontconfig",
      "libX11",   "libutf8proc", "libcurl", "libxml2", "libssl",  "solmek-"};
  const std::vector<Case> cases = {
      {{"--version"}, {}, kAll},
      {{"/?"}, {}, kAll},
      {{"/B", "12/14/26", "/M", "12", "/F", "year.rpt"}, {}, kAll},
      {{"/B", "12/14/26", "/W", "--utf8", "/F", "week.txt"}, {}, kAll},
      {{"/B", "12/14/26", "/W"}, {}, kAll},  // standard output, not a terminal
      {{"/C", "cal.ics", "/B", "12/14/26", "/W", "/F", "ics.rpt"},
       {"solmek-ics.so", "libical"},
       {"libcairo", "libpango", "libcups", "libcurl", "solmek-pdf.so", "solmek-printer.so",
        "solmek-net.so"}},
      {{"/B", "12/14/26", "/M", "/F", "month.pdf"},
       {"solmek-pdf.so", "libcairo", "libpango"},
       {"libical", "libcups", "libcurl", "solmek-ics.so", "solmek-printer.so", "solmek-net.so"}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    ProgramRun r = Run(kSolmek, c.args, {{"LD_DEBUG", "files"}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> files = LoadedFiles(r.err);
    ASSERT_TRUE(Maps(files, "libc.so")) << "no LD_DEBUG output:\n" << r.err;
    for (const std::string& lib : c.mapped) EXPECT_TRUE(Maps(files, lib)) << lib;
    for (const std::string& lib : c.notMapped) EXPECT_FALSE(Maps(files, lib)) << lib;
  }
}

// The program carries its own C++ runtime (the build's choice, not with the sanitizers): a
// report run does not map the shared one, and an iCalendar run, whose module brings the shared
// runtime along, still reads its file.
TEST_F(ModulesTest, ARunOfTheProgramMapsNoSharedCxxRuntime) {
#ifndef SOLMEK_OWN_CXX_RUNTIME
  GTEST_SKIP() << "this build links the shared C++ runtime";
#endif
  ProgramRun r =
      Run(kSolmek, {"/B", "12/14/26", "/M", "12", "/F", "year.rpt"}, {{"LD_DEBUG", "files"}});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> files = LoadedFiles(r.err);
  ASSERT_TRUE(Maps(files, "libc.so")) << "no LD_DEBUG output:\n" << r.err;
  EXPECT_FALSE(Maps(files, "libstdc++"));

  r = Run(kSolmek, {"/C", "cal.ics", "/B", "12/14/26", "/W", "/F", "ics.rpt"},
          {{"LD_DEBUG", "files"}});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Maps(LoadedFiles(r.err), "libstdc++"));
  EXPECT_NE(ReadFile(dir_.File("ics.rpt")).find("Module review"), std::string::npos);
}

// A calendar on a server: the run maps the module of calendars on servers and libcurl, and
// none of the others. No server listens on the port, so the run ends with its error.
TEST_F(ModulesTest, AServerCalendarRunMapsItsModuleOnly) {
  ProgramRun r = Run(
      kSolmek, {"/C", "http://127.0.0.1:1/cal.ics", "/B", "12/14/26", "/W", "/F", "net.rpt"},
      {{"LD_DEBUG", "files"}, {"SOLMEK_NET_TIMEOUT", "5"}, {"XDG_CACHE_HOME", dir_.File("cache")}});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  std::vector<std::string> files = LoadedFiles(r.err);
  for (const std::string lib : {"solmek-net.so", "libcurl"}) EXPECT_TRUE(Maps(files, lib)) << lib;
  for (const std::string lib :
       {"libcairo", "libpango", "libical", "libcups", "solmek-pdf.so", "solmek-printer.so"}) {
    EXPECT_FALSE(Maps(files, lib)) << lib;
  }
}

// The report on the screen, at a page's pause: the running program's maps hold none of the
// modules or their libraries.
TEST_F(ModulesTest, AScreenRunMapsNoModule) {
  TmuxSession s({"/bin/sh", "-c", "echo $$ > pid; exec " + kSolmek + " /D 1 /B 12/15/26"},
                {.workingDirectory = dir_.Path()});
  ASSERT_TRUE(s.WaitForText("Press any key to continue..."));
  s.SendKeys({"x"});
  ASSERT_TRUE(s.WaitForText("Press <ESC> Exit;"));
  const std::string pid = ReadFile(dir_.File("pid"));
  const std::string maps = ReadFile("/proc/" + pid.substr(0, pid.find('\n')) + "/maps");
  EXPECT_NE(maps.find("libncursesw"), std::string::npos) << maps;
  for (const std::string lib :
       {"libcairo", "libpango", "libical", "libcups", "libglib", "libutf8proc", "solmek-"}) {
    EXPECT_EQ(maps.find(lib), std::string::npos) << lib;
  }
  s.SendKeys({"Escape"});
  EXPECT_EQ(s.WaitForExit(), 1);
}

// A program tree without modules still prints text; an .ics run there, or in a tree whose
// module is no module, ends with the error naming the file and how to get it.
TEST_F(ModulesTest, MissingOrBrokenModuleEndsTheRunNamingIt) {
  const std::string bytes = ReadFile(kSolmek);
  struct Case {
    std::string name;
    std::string moduleBytes;  // empty: the module is missing
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"missing", "", "No such file or directory"},
      {"not a module", "not a shared object\n", "solmek-ics.so"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tree;
    const std::string program = ProgramTree(bytes, tree, {"solmek-pdf.so", "solmek-printer.so"});
    const std::string module = ModuleDirectoryOf(program) + "/solmek-ics.so";
    if (!c.moduleBytes.empty()) WriteFile(module, c.moduleBytes);

    ProgramRun text = Run(program, {"/B", "12/14/26", "/W", "/F", "week.rpt"});
    EXPECT_EQ(text.exitCode, 0) << text.err;

    ProgramRun r = Run(program, {"/C", "cal.ics", "/B", "12/14/26", "/W", "/F", "ics.rpt"});
    EXPECT_EQ(r.exitCode, 1);
    const std::string error =
        "  *** ERROR! - the module " + module + " (iCalendar files) cannot be used: ";
    EXPECT_NE(r.err.find(error), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("solmek Debian package (apt-get install --reinstall solmek)"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("in a build tree, cmake --build"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("  Enter: SOLMEK /? for Short Help."), std::string::npos) << r.err;
  }
}

// The PDF module is loaded when the PDF file is opened: without it the run ends before the
// file is made.
TEST_F(ModulesTest, MissingPdfModuleEndsTheRunBeforeTheFile) {
  TempDir tree;
  const std::string program = ProgramTree(ReadFile(kSolmek), tree, {"solmek-ics.so"});
  ProgramRun r = Run(program, {"/B", "12/14/26", "/M", "/F", "month.pdf"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("/solmek-pdf.so (PDF output) cannot be used: "), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir_.File("month.pdf")));
}

// The same runs through a program tree laid out as installed (links to the build tree's
// modules): the reports of both are the same bytes.
TEST_F(ModulesTest, ProgramTreeRunsAsTheBuildTree) {
  TempDir tree;
  const std::string program = ProgramTree(ReadFile(kSolmek), tree);
  for (const std::string& out : {std::string("a"), std::string("b")}) {
    ProgramRun r = Run(out == "a" ? kSolmek : program,
                       {"/C", "cal.ics", "/B", "12/14/26", "/W", "/F", out + ".rpt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  EXPECT_EQ(ReadFile(dir_.File("a.rpt")), ReadFile(dir_.File("b.rpt")));
  EXPECT_NE(ReadFile(dir_.File("a.rpt")).find("Module review"), std::string::npos);
}

}  // namespace
}  // namespace solmek::testing
