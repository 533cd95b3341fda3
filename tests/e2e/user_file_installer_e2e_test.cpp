// solinst --user and the per-user file: temporary files that killed runs left, signals
// inside the store, the exit codes, and a per-user file that is a symbolic link.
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

// Exit code 1 whenever nothing was stored because of an error; Esc and F10 without changes
// end with 0. The runs of the errors are as nobody when the tests run as root.
TEST(UserFileInstaller, ExitCodeOneWhenNothingWasStored) {
  ASSERT_TRUE(CanRunAsNobody()) << "setpriv (util-linux) is needed to drop root";
  struct Case {
    const char* name;
    std::function<void(UserHome&)> setUp;
    std::vector<std::string> keys;  // on the form; none: no form
    int exitCode;
    std::string shown;
  } cases[] = {
      {"unreadable file",
       [](UserHome& h) { chmod(h.File().c_str(), 0); },
       {},
       1,
       "Cannot read the per-user defaults file "},
      {"folder it may not write",
       [](UserHome& h) { chmod(h.Folder().c_str(), 0555); },
       {"Enter", "Enter", "+", "F10"},
       1,
       "Cannot write the per-user defaults file "},
      {"no solmek to read",
       [](UserHome& h) { std::filesystem::remove(h.dir.File("solmek")); },
       {},
       1,
       "solmek not found in current directory or in current PATH"},
      {"Esc", [](UserHome&) {}, {"Escape"}, 0, kCancelled},
      {"F10 without changes", [](UserHome&) {}, {"F10"}, 0, kSaved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UserHome home;
    home.Program(kSolmek);
    WriteFile(home.File(), "Report Type = Daily\n");
    chmod(home.File().c_str(), 0644);
    chmod(home.dir.File("config").c_str(), 0755);
    chmod(home.Folder().c_str(), 0755);
    if (geteuid() == 0) {
      ASSERT_EQ(chown(home.File().c_str(), 65534, 65534), 0);
      ASSERT_EQ(chown(home.Folder().c_str(), 65534, 65534), 0);
    }
    c.setUp(home);
    TmuxSession s(AsNobody({kSolinst, "--user"}), home.Session({{"PATH", "/nowhere"}}));
    if (!c.keys.empty()) {
      ASSERT_TRUE(s.WaitForText(kFormKeys));
      s.SendKeys(c.keys);
    }
    ASSERT_TRUE(s.WaitForText(c.shown)) << ::testing::PrintToString(s.Screen());
    EXPECT_EQ(s.WaitForExit(), c.exitCode);
    chmod(home.Folder().c_str(), 0755);
  }
}

// A per-user file that is a link (a dotfiles folder) stays a link: the file it leads to is
// written, with nothing left beside it.
TEST(UserFileInstaller, ALinkToOnesOwnFileStaysALink) {
  UserHome home;
  home.Program(kSolmek);
  std::filesystem::create_directories(home.dir.File("dotfiles/solmek"));
  const std::string target = home.dir.File("dotfiles/solmek/defaults");
  WriteFile(target, "Report Type = Daily\n");
  std::filesystem::create_symlink("../../dotfiles/solmek/defaults", home.File());
  TmuxSession s({kSolinst, "--user"}, home.Session());
  ASSERT_TRUE(s.WaitForText(kFormKeys));
  EXPECT_EQ(s.StringAt(5, 3, 19), "Report Type Daily  ");
  s.SendKeys({"Enter", "Enter", "+", "F10"});
  ASSERT_TRUE(s.WaitForText(kSaved));
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_TRUE(OnScreen(s.Screen(), "It is a link, kept; the file written: " + target))
      << ::testing::PrintToString(s.Screen());
  EXPECT_TRUE(std::filesystem::is_symlink(home.File()));
  EXPECT_EQ(std::filesystem::read_symlink(home.File()).string(), "../../dotfiles/solmek/defaults");
  EXPECT_EQ(ReadFile(target), kHeader + "Report Type = Weekly\n");
  EXPECT_EQ(Names(home.Folder()), std::vector<std::string>{"defaults"});
  EXPECT_EQ(Names(home.dir.File("dotfiles/solmek")), std::vector<std::string>{"defaults"});
}

// A link to a file of another user, to nothing or to a folder is refused before the form:
// exit code 1, the link and what it leads to as they were.
TEST(UserFileInstaller, LinksThatAreRefused) {
  // As root the file of another user is refused as any link of root's to what is not root's.
  const std::string ofAnother =
      geteuid() == 0
          ? ": a link to a file or folder of a user other than root; not followed when running "
            "as root"
          : ", a file of another user; a link is written through only to a file of one's own";
  struct Case {
    const char* name;
    std::function<std::string(UserHome&)> target;  // what the link names
    std::string reason;  // after "<link>: a link to <target>", or as root after "<link>"
  } cases[] = {
      {"a file of another user",
       [](UserHome& h) {
         if (geteuid() != 0) return std::string("/etc/passwd");
         WriteFile(h.dir.File("theirs"), "Report Type = Daily\n");
         chown(h.dir.File("theirs").c_str(), 65534, 65534);
         return h.dir.File("theirs");
       },
       ofAnother},
      {"nothing", [](UserHome& h) { return h.dir.File("gone"); }, ", which is not there"},
      {"a folder",
       [](UserHome& h) {
         std::filesystem::create_directories(h.dir.File("folder"));
         return h.dir.File("folder");
       },
       ", which is no regular file; a link is written through only to a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UserHome home;
    home.Program(kSolmek);
    const std::string target = c.target(home);
    const std::string before = std::filesystem::is_regular_file(target) ? ReadFile(target) : "";
    std::filesystem::create_symlink(target, home.File());
    TmuxSession s({kSolinst, "--user"}, home.Session());
    ASSERT_TRUE(s.WaitForText(kNothingWritten)) << ::testing::PrintToString(s.Screen());
    EXPECT_EQ(s.WaitForExit(), 1);
    std::vector<std::string> screen = s.Screen();
    EXPECT_TRUE(OnScreen(screen, "Cannot write the per-user defaults file " + home.File()));
    const bool rootsRule = c.reason == ofAnother && geteuid() == 0;
    EXPECT_TRUE(
        OnScreen(screen, home.File() + (rootsRule ? "" : ": a link to " + target) + c.reason))
        << ::testing::PrintToString(screen);
    EXPECT_TRUE(std::filesystem::is_symlink(home.File()));
    if (!before.empty()) {
      EXPECT_EQ(ReadFile(target), before);
    }
    EXPECT_EQ(Names(home.Folder()), std::vector<std::string>{"defaults"});
  }
}

// As root a link in a folder of the path is followed only when the link and what it leads
// to are root's.
TEST(UserFileInstaller, AsRootOnlyRootsLinksAreFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "runs as root only";
  UserHome home;
  home.Program(kSolmek);
  std::filesystem::create_directories(home.dir.File("real/solmek"));
  std::filesystem::remove_all(home.dir.File("config"));
  std::filesystem::create_symlink(home.dir.File("real"), home.dir.File("config"));
  {
    // Root's link to root's folder: followed.
    TmuxSession s({kSolinst, "--user"}, home.Session());
    ASSERT_TRUE(s.WaitForText(kFormKeys));
    s.SendKeys({"Enter", "Enter", "+", "F10"});
    ASSERT_TRUE(s.WaitForText(kSaved));
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(ReadFile(home.dir.File("real/solmek/defaults")), kHeader + "Report Type = Monthly\n");
  }
  struct Case {
    const char* name;
    bool linkTheirs;
    bool folderTheirs;
    std::string reason;
  } cases[] = {
      {"another user's link", true, false,
       ": a link of a user other than root; not followed when running as root"},
      {"a link to another user's folder", false, true,
       ": a link to a file or folder of a user other than root; not followed when running as "
       "root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(lchown(home.dir.File("config").c_str(), c.linkTheirs ? 65534 : 0, 0), 0);
    ASSERT_EQ(chown(home.dir.File("real").c_str(), c.folderTheirs ? 65534 : 0, 0), 0);
    const std::string before = ReadFile(home.dir.File("real/solmek/defaults"));
    TmuxSession s({kSolinst, "--user"}, home.Session());
    ASSERT_TRUE(s.WaitForText(kNothingWritten)) << ::testing::PrintToString(s.Screen());
    EXPECT_EQ(s.WaitForExit(), 1);
    EXPECT_TRUE(OnScreen(s.Screen(), home.dir.File("config") + c.reason))
        << ::testing::PrintToString(s.Screen());
    EXPECT_EQ(ReadFile(home.dir.File("real/solmek/defaults")), before);
  }
}

}  // namespace
}  // namespace solmek::testing
