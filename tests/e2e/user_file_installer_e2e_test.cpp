// solinst --user and the per-user file: temporary files that killed runs left, signals
// inside the store.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "tests/support/as_nobody.h"
#include "tests/support/program_runner.h"
#include "tests/support/tmux_session.h"
#include "tests/support/user_home.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;
const std::string kSolinst = SOLINST_BINARY;
const std::string kShim = SIGNAL_SHIM;
const std::string kFormKeys = "<F1> Help; <F10> Save & Exit; <ESC> Cancel & Exit";
const std::string kSaved = "Defaults of this user saved for SOLMEK 1.04";
const std::string kCancelled = "VEDNIX Installation Cancelled";
const std::string kNothingWritten = "Nothing was written.";
const std::string kHeader =
    "# solmek defaults of this user, read after those of the program file\n";

bool OnScreen(const std::vector<std::string>& screen, const std::string& line) {
  return std::find(screen.begin(), screen.end(), line) != screen.end();
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Sets a file's modification time an hour back: a file from before the run.
void MakeOld(const std::string& path) {
  timeval times[2]{};
  gettimeofday(&times[0], nullptr);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  ASSERT_EQ(lutimes(path.c_str(), times), 0) << path;
}

// Temporary files that killed runs left beside the file are removed at the next store when
// they are ours (the name pattern, the user's own, older than the run); every other file
// stays.
TEST(UserFileInstaller, LeftOverTemporariesAreRemovedAtTheNextStore) {
  UserHome home;
  home.Program(kSolmek);
  WriteFile(home.File(), "Report Type = Daily\n");
  std::vector<std::string> stay = {"defaults",         "defaults.bak", "defaults.Ab12C",
                                   "defaults.Ab12Cd7", "notes.Ab12Cd", "defaults.Ab-2Cd"};
  for (const std::string name : {"defaults.Ab12Cd", "defaults.zZ09xy"}) {
    WriteFile(home.Folder() + "/" + name, "Report Type = Mon");
    MakeOld(home.Folder() + "/" + name);
  }
  for (size_t i = 1; i < stay.size(); ++i) {
    WriteFile(home.Folder() + "/" + stay[i], "other");
    MakeOld(home.Folder() + "/" + stay[i]);
  }
  // A link of the pattern is no file of ours.
  std::filesystem::create_symlink(home.dir.File("PERSONAL.APP"),
                                  home.Folder() + "/defaults.Lk00Lk");
  MakeOld(home.Folder() + "/defaults.Lk00Lk");
  stay.emplace_back("defaults.Lk00Lk");
  if (geteuid() == 0) {
    // Another user's file of the pattern.
    WriteFile(home.Folder() + "/defaults.Nb00Dy", "theirs");
    ASSERT_EQ(chown((home.Folder() + "/defaults.Nb00Dy").c_str(), 65534, 65534), 0);
    MakeOld(home.Folder() + "/defaults.Nb00Dy");
    stay.emplace_back("defaults.Nb00Dy");
  }
  TmuxSession s({kSolinst, "--user"}, home.Session());
  ASSERT_TRUE(s.WaitForText(kFormKeys));
  // Made after the run began: it may be another run's store in progress.
  WriteFile(home.Folder() + "/defaults.New123", "in progress");
  stay.emplace_back("defaults.New123");
  s.SendKeys({"Enter", "Enter", "+", "F10"});
  ASSERT_TRUE(s.WaitForText(kSaved));
  EXPECT_EQ(s.WaitForExit(), 0);
  std::sort(stay.begin(), stay.end());
  EXPECT_EQ(Names(home.Folder()), stay);
  EXPECT_EQ(ReadFile(home.File()), kHeader + "Report Type = Weekly\n");
}

// An end signal inside the store: before the rename the new text is removed and the run is
// cancelled, the old file kept; from the rename on the store stands and the run says so.
// Never a temporary file left, never "cancelled" over a file that was written.
TEST(UserFileInstaller, ASignalInsideTheStoreLeavesNoTemporaryFile) {
  struct Case {
    const char* after;
    int signal;
    bool stored;
  } cases[] = {
      {"mkostemp", SIGTERM, false}, {"fsync", SIGINT, false},  {"fsync", SIGTERM, false},
      {"fsync", SIGHUP, false},     {"fsync", SIGQUIT, false}, {"rename", SIGTERM, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.after) + " " + strsignal(c.signal));
    UserHome home;
    home.Program(kSolmek);
    WriteFile(home.File(), "Report Type = Daily\n");
    TmuxSession s({kSolinst, "--user"},
                  home.Session({{"LD_PRELOAD", kShim},
                                {"SOLMEK_SIGNAL_AFTER", c.after},
                                {"SOLMEK_SIGNAL", std::to_string(c.signal)}}));
    ASSERT_TRUE(s.WaitForText(kFormKeys));
    s.SendKeys({"Enter", "Enter", "+", "F10"});
    EXPECT_EQ(s.WaitForExit(), 0);
    std::vector<std::string> screen = s.Screen();
    EXPECT_EQ(OnScreen(screen, kSaved), c.stored);
    EXPECT_EQ(OnScreen(screen, kCancelled), !c.stored);
    EXPECT_EQ(ReadFile(home.File()),
              c.stored ? kHeader + "Report Type = Weekly\n" : "Report Type = Daily\n");
    EXPECT_EQ(Names(home.Folder()), std::vector<std::string>{"defaults"});
  }
}

}  // namespace
}  // namespace solmek::testing
