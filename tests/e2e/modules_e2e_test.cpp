// The modules of the report program: a text run maps none of their libraries, a run that
// needs one loads it from beside the program, and a missing or broken module ends the run
// with an error that names the file and where to get it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/as_nobody.h"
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

// A copy of the program in a folder that others can write to, with a module planted beside
// it (its constructor writes a marker): the planted module is never loaded. The run takes the
// installed modules, or, when none is installed, ends with the module error naming the
// folder or file refused and why. The victim is the tests' user, and also nobody when the
// tests run as root; the planted parts belong to another user where the tests may chown.
TEST_F(ModulesTest, APlantedModuleBesideACopyIsNeverLoaded) {
  const bool root = geteuid() == 0;
  constexpr uid_t kOther = 4242;  // the user who planted the module (when the tests are root)
  // What of W belongs to the other user.
  enum class Others { kNothing, kModule, kPlanted, kAll };  // kPlanted: W/lib down
  struct Case {
    std::string name;
    mode_t sharedMode;  // the folder W holding the copy in W/mine and the module in W/lib
    Others others;
    mode_t moduleMode;
    bool asNobody;       // the victim is nobody (W and the rest belong to root)
    std::string reason;  // in the error, W standing for the folder
    bool needsRoot;      // only root may give files away or run as another user
  };
  const std::string kSticky = root ? "the folder W/lib belongs to another user (uid 4242)"
                                   : "the folder W can be written by other users (mode 1777)";
  const std::vector<Case> cases = {
      {"world-writable folder", 0777, Others::kPlanted, 0755, false,
       "the folder W can be written by other users (mode 0777)", false},
      {"group-writable folder", 0775, Others::kNothing, 0755, false,
       "the folder W can be written by other users (mode 0775)", false},
      {"sticky folder", 01777, Others::kPlanted, 0755, false, kSticky, false},
      {"folder of another user", 0755, Others::kAll, 0755, false,
       "the folder W belongs to another user (uid 4242)", true},
      {"folders below of another user", 0755, Others::kPlanted, 0755, false,
       "the folder W/lib belongs to another user (uid 4242)", true},
      {"module of another user", 0755, Others::kModule, 0755, false,
       "it belongs to another user (uid 4242)", true},
      {"module writable by others", 0755, Others::kNothing, 0666, false,
       "it can be written by other users (mode 0666)", false},
      {"world-writable folder, nobody runs it", 0777, Others::kPlanted, 0755, true,
       "the folder W can be written by other users (mode 0777)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if ((c.needsRoot && !root) || (c.asNobody && !CanRunAsNobody())) continue;
    TempDir tree;
    namespace fs = std::filesystem;
    const std::string shared = tree.File("shared");
    const std::string work = tree.File("work");  // the run's folder, the marker's too
    fs::create_directories(shared + "/mine");
    fs::create_directories(shared + "/lib/solmek");
    fs::create_directories(work);
    const std::string program = shared + "/mine/solmek";
    CopyProgram(kSolmek, program);
    const std::string planted = shared + "/lib/solmek/solmek-ics.so";
    CopyProgram(PLANTED_MODULE, planted);
    ASSERT_EQ(chmod(planted.c_str(), c.moduleMode), 0);
    WriteFile(work + "/cal.ics", kCalendarIcs);
    const std::string marker = work + "/marker";
    if (c.asNobody) {
      ASSERT_EQ(chmod(tree.Path().c_str(), 0755), 0);
      ASSERT_EQ(chmod(work.c_str(), 0777), 0);
    }
    std::vector<std::string> given;
    if (root && c.others != Others::kNothing) given.push_back(planted);
    if (root && (c.others == Others::kPlanted || c.others == Others::kAll)) {
      given.insert(given.end(), {shared + "/lib", shared + "/lib/solmek"});
    }
    for (const std::string& p : given) ASSERT_EQ(chown(p.c_str(), kOther, kOther), 0) << p;
    if (root && c.others == Others::kAll) {
      ASSERT_EQ(chown(shared.c_str(), kOther, kOther), 0);
    }
    ASSERT_EQ(chmod(shared.c_str(), c.sharedMode), 0);

    std::vector<std::string> argv = {program,    "/C", "cal.ics", "/B",
                                     "12/14/26", "/W", "/F",      "out.rpt"};
    if (c.asNobody) argv = AsNobody(argv);
    const std::vector<std::string> args(argv.begin() + 1, argv.end());
    ProgramRun r = RunProgram(
        argv.front(), args, {.workingDirectory = work, .env = {{"PLANTED_MODULE_MARKER", marker}}});
    EXPECT_FALSE(fs::exists(marker)) << "the planted module ran as uid " << ReadFile(marker);
    if (r.exitCode == 0) {
      // Installed modules on this machine: the report is read through them.
      EXPECT_NE(ReadFile(work + "/out.rpt").find("Module review"), std::string::npos);
      continue;
    }
    EXPECT_EQ(r.exitCode, 1) << r.err;
    std::string reason = c.reason;
    for (size_t at = 0; (at = reason.find('W', at)) != std::string::npos; at += shared.size()) {
      reason.replace(at, 1, shared);
    }
    EXPECT_NE(r.err.find("  *** ERROR! - the module " + planted +
                         " (iCalendar files) cannot be used: " + reason),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("(apt-get install --reinstall solmek)"), std::string::npos) << r.err;
  }
}

// The running user's own folders are safe: a tree of nobody's, with its own copy of the
// module, run by nobody (when the tests run as root; else the tests' user, as every tree).
TEST_F(ModulesTest, AModuleInTheRunningUsersOwnFoldersIsTaken) {
  if (geteuid() != 0 || !CanRunAsNobody()) GTEST_SKIP() << "needs root to run as nobody";
  TempDir tree;
  namespace fs = std::filesystem;
  const std::string program = ProgramTree(ReadFile(kSolmek), tree, {});
  const std::string modules = ModuleDirectoryOf(program);
  CopyProgram(BuildModuleDirectory() + "/solmek-ics.so", modules + "/solmek-ics.so");
  const std::string work = tree.File("work");
  fs::create_directories(work);
  WriteFile(work + "/cal.ics", kCalendarIcs);
  ASSERT_EQ(chmod(tree.Path().c_str(), 0755), 0);
  for (const auto& entry : fs::recursive_directory_iterator(tree.Path())) {
    ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
  }
  const std::vector<std::string> argv =
      AsNobody({program, "/C", "cal.ics", "/B", "12/14/26", "/W", "/F", "out.rpt"});
  ProgramRun r = RunProgram(argv.front(), std::vector<std::string>(argv.begin() + 1, argv.end()),
                            {.workingDirectory = work});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(ReadFile(work + "/out.rpt").find("Module review"), std::string::npos);
}

// A module cut short or overwritten: the module error with exit code 1, never a signal,
// wherever the cut falls.
TEST_F(ModulesTest, ADamagedModuleIsTheModuleErrorNeverASignal) {
  const std::string module = ReadFile(BuildModuleDirectory() + "/solmek-ics.so");
  const size_t size = module.size();
  ASSERT_GT(size, 100000U);
  std::string garbage(size, '\0');
  uint32_t state = 12345;
  for (char& b : garbage) {
    state = state * 1103515245U + 12345U;
    b = static_cast<char>(state >> 24);
  }
  struct Case {
    std::string name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"1%", module.substr(0, size / 100)},
      {"5%", module.substr(0, size / 20)},
      {"50%", module.substr(0, size / 2)},
      {"99%", module.substr(0, size - size / 100)},
      {"16 bytes short", module.substr(0, size - 16)},
      {"1 byte short", module.substr(0, size - 1)},
      {"its ELF header only", module.substr(0, 64)},
      {"20 bytes", module.substr(0, 20)},
      {"empty", ""},
      {"zeros", std::string(size, '\0')},
      {"garbage", garbage},
      {"its ELF header, then garbage", module.substr(0, 64) + garbage.substr(64)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tree;
    const std::string program =
        ProgramTree(ReadFile(kSolmek), tree, {"solmek-pdf.so", "solmek-printer.so"});
    const std::string path = ModuleDirectoryOf(program) + "/solmek-ics.so";
    WriteFile(path, c.bytes);
    chmod(path.c_str(), 0755);
    ProgramRun r = Run(program, {"/C", "cal.ics", "/B", "12/14/26", "/W", "/F", "ics.rpt"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(
        r.err.find("  *** ERROR! - the module " + path + " (iCalendar files) cannot be used: "),
        std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("(apt-get install --reinstall solmek)"), std::string::npos) << r.err;
  }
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
