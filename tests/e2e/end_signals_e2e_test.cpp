// Ends nobody chose at the keyboard: the terminal gone while a program waits for a key, the
// hang-up and quit signals, and a signal that lands inside solinst's store.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "tests/support/calendar_builder.h"
#include "tests/support/patched_program.h"
#include "tests/support/program_runner.h"
#include "tests/support/tmux_session.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;
const std::string kSolinst = SOLINST_BINARY;
const std::string kShim = SIGNAL_SHIM;
const std::string kAnyKey = "Press any key to continue...";
const std::string kPagePrompt = "Press <ESC> Exit; <Alt-P> Print Rpt; <other> Continue...";
const std::string kFormKeys = "<F1> Help; <F10> Save & Exit; <ESC> Cancel & Exit";
const std::string kSuccess = "Defaults successfully installed for SOLMEK 1.04";
const std::string kCancelled = "VEDNIX Installation Cancelled";

// The pid a shell of the pane wrote to `file`, once it is there.
int PidIn(const std::string& file) {
  for (int waited = 0; waited < 5000; waited += 50) {
    std::ifstream in(file);
    int pid = 0;
    if (in >> pid && pid > 0) return pid;
    usleep(50 * 1000);
  }
  return 0;
}

// The environment of a program whose terminal goes away: in the sanitizer build without the
// leak check at its exit, whose thread that stops the others was seen to wait forever for the
// main one (LeakSanitizer's own hang, in about 1 of 20 such runs under load), so that the
// test would see a program that never ends.
std::map<std::string, std::string> TerminalGoneEnv() {
  std::map<std::string, std::string> env;
  if (const char* asan = std::getenv("ASAN_OPTIONS")) {
    std::string options = asan;
    options += ":detect_leaks=0";
    env.insert_or_assign("ASAN_OPTIONS", std::move(options));
  }
  return env;
}

// How long a program whose terminal is gone may take to end: a spinning one never does, and a
// sanitizer build on a machine busy with the whole suite once took more than 5 s to exit.
constexpr int kEndBoundMs = 20000;

// True when the process has ended (a zombie not yet reaped counts) within the time.
bool GoneWithin(int pid, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    std::string path = "/proc/";
    path += std::to_string(pid);
    path += "/stat";
    std::ifstream in(path);
    std::string stat;
    if (!std::getline(in, stat)) return true;
    size_t paren = stat.rfind(')');
    if (paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z') {
      return true;
    }
    usleep(50 * 1000);
  }
  return false;
}

// The first line of a file, or "" when there is none.
std::string FirstLine(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// `program` run by a shell that ignores SIGHUP, as under nohup or `trap '' HUP`; the
// program's pid goes to "pid" and, once it has ended, its exit status to "status".
std::vector<std::string> IgnoringHangup(const std::string& program) {
  std::string inner = "echo $$ > pid; exec ";
  inner += program;
  std::string outer = "trap '' HUP; sh -c ";
  outer += ShellQuote(inner);
  outer += "; echo $? > status";
  return {"/bin/sh", "-c", outer};
}

// `program` run by a shell that writes its pid to "pid" first, with no core file on SIGQUIT.
std::vector<std::string> WithPid(const std::string& before, const std::string& program) {
  std::string command = "ulimit -c 0; ";
  command += before;
  command += "echo $$ > pid; exec ";
  command += program;
  return {"/bin/sh", "-c", command};
}

// The terminal modes of the pane after a run: cooked and echoing, the shell's screen, the
// cursor shown, the keypad in its normal mode.
void ExpectShellModes(TmuxSession& s) {
  std::string stty = "stty -a -F ";
  stty += s.Format("#{pane_tty}");
  std::string modes = RunProgram("/bin/sh", {"-c", stty}).out;
  EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
  EXPECT_EQ(s.Format("#{alternate_on}"), "0");
  EXPECT_EQ(s.Format("#{cursor_flag}"), "1");
  EXPECT_EQ(s.Format("#{keypad_flag}"), "0");
  EXPECT_EQ(s.Format("#{keypad_cursor_flag}"), "0");
}

// The terminal closed while solmek waits for a key, with no SIGHUP reaching it: the run ends
// at once with the status of Esc, and a report not yet begun keeps the earlier file.
TEST(TerminalGone, SolmekEndsAtEveryKeyWait) {
  struct Case {
    const char* name;
    std::string args;
    std::vector<std::string> keys;  // typed at the first pause
    std::string shown;              // the text of the wait the terminal is closed at
  } cases[] = {
      {"pause inside a page", "/D 1 /B 05/14/95", {}, kAnyKey},
      {"pause at the end of a page", "/D 1 /B 05/14/95", {"x"}, kPagePrompt},
      {"key wait of a warning", "/Q /F x.rpt", {}, kAnyKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    CalendarBuilder().WriteTo(dir.File("PERSONAL.APP"));
    WriteFile(dir.File("x.rpt"), "EARLIER");
    TmuxSession s(IgnoringHangup(ShellQuote(kSolmek) + " " + c.args),
                  {.workingDirectory = dir.Path(), .env = TerminalGoneEnv()});
    ASSERT_TRUE(s.WaitForText(kAnyKey));
    s.SendKeys(c.keys);
    ASSERT_TRUE(s.WaitForText(c.shown));
    int pid = PidIn(dir.File("pid"));
    ASSERT_GT(pid, 0);
    s.KillServer();
    bool gone = GoneWithin(pid, kEndBoundMs);
    if (!gone) kill(pid, SIGKILL);
    ASSERT_TRUE(gone) << "still running after its terminal was closed";
    EXPECT_TRUE(GoneWithin(pid, 0));
    for (int waited = 0; waited < 2000 && FirstLine(dir.File("status")).empty(); waited += 50) {
      usleep(50 * 1000);
    }
    EXPECT_EQ(FirstLine(dir.File("status")), "1");
    EXPECT_EQ(ReadFile(dir.File("x.rpt")), "EARLIER");
  }
}

// The terminal closed while solinst shows its form: it ends as by Esc and writes nothing,
// also when it runs in a session of its own, which the hang-up signal never reaches.
TEST(TerminalGone, SolinstEndsOnItsForm) {
  struct Case {
    const char* name;
    std::string launcher;
  } cases[] = {
      {"shell ignoring SIGHUP", ""},
      {"session of its own", "setsid "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string original = CopyProgram(kSolmek, dir.File("solmek"));
    TmuxSession s(IgnoringHangup(c.launcher + ShellQuote(kSolinst)),
                  {.workingDirectory = dir.Path(), .env = TerminalGoneEnv()});
    ASSERT_TRUE(s.WaitForText(kFormKeys));
    int pid = PidIn(dir.File("pid"));
    ASSERT_GT(pid, 0);
    s.KillServer();
    bool gone = GoneWithin(pid, kEndBoundMs);
    if (!gone) kill(pid, SIGKILL);
    ASSERT_TRUE(gone) << "still running after its terminal was closed";
    EXPECT_TRUE(ReadFile(dir.File("solmek")) == original);
  }
}

// SIGHUP, SIGQUIT and Ctrl-\ at a pause of a report page give the shell its screen, cursor,
// keypad and modes back; the shell then sees the signal.
TEST(EndSignals, HangupAndQuitAtAPauseGiveTheTerminalBack) {
  struct Case {
    const char* name;
    int signal;  // 0: Ctrl-\ typed
    int status;
  } cases[] = {
      {"SIGHUP", SIGHUP, 129},
      {"SIGQUIT", SIGQUIT, 131},
      {"Ctrl-\\", 0, 131},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    CalendarBuilder().WriteTo(dir.File("PERSONAL.APP"));
    TmuxSession s(WithPid("echo BEFORE; ", ShellQuote(kSolmek) + " /D 1 /B 05/14/95"),
                  {.workingDirectory = dir.Path()});
    ASSERT_TRUE(s.WaitForText(kAnyKey));
    s.SendKeys({"x"});
    ASSERT_TRUE(s.WaitForText(kPagePrompt));
    if (c.signal != 0) {
      ASSERT_EQ(kill(PidIn(dir.File("pid")), c.signal), 0);
    } else {
      s.SendKeys({"C-\\"});
    }
    EXPECT_EQ(s.WaitForExit(), c.status);
    EXPECT_TRUE(s.WaitForText("BEFORE", 1000));
    EXPECT_FALSE(s.WaitForText(kPagePrompt, 0));
    ExpectShellModes(s);
  }
}

// Every end signal on solinst's form cancels as Esc does: the terminal given back, the
// cancel line, exit code 0, the program file untouched.
TEST(EndSignals, EverySignalOnTheInstallerFormCancels) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    TempDir dir;
    std::string original = CopyProgram(kSolmek, dir.File("solmek"));
    TmuxSession s(WithPid("", ShellQuote(kSolinst)), {.workingDirectory = dir.Path()});
    ASSERT_TRUE(s.WaitForText(kFormKeys));
    ASSERT_EQ(kill(PidIn(dir.File("pid")), sig), 0);
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_TRUE(s.WaitForText(kCancelled, 1000));
    ExpectShellModes(s);
    EXPECT_TRUE(ReadFile(dir.File("solmek")) == original);
  }
}

// SIGTERM right after the block is written, and right after it is synced: the block is in
// the file whole, and the run says so.
TEST(EndSignals, SignalInsideTheStoreStillReportsSuccess) {
  for (const char* call : {"pwrite", "fsync"}) {
    SCOPED_TRACE(call);
    TempDir dir;
    std::string original = CopyProgram(kSolmek, dir.File("solmek"));
    TmuxSession s({kSolinst}, {.workingDirectory = dir.Path(),
                               .env = {{"LD_PRELOAD", kShim}, {"SOLMEK_SIGNAL_AFTER", call}}});
    ASSERT_TRUE(s.WaitForText(kFormKeys));
    s.SendKeys({"Enter", "C-y", "week.rpt", "F10"});
    EXPECT_EQ(s.WaitForExit(), 0);
    std::vector<std::string> screen = s.Screen();
    EXPECT_NE(std::find(screen.begin(), screen.end(), kSuccess), screen.end());
    EXPECT_EQ(std::find(screen.begin(), screen.end(), kCancelled), screen.end());
    std::string want = original;
    BlockIn(want).SetString(defaults_offset::kOutputFile, kFileNameCapacity, "week.rpt");
    EXPECT_TRUE(ReadFile(dir.File("solmek")) == want);
  }
}

}  // namespace
}  // namespace solmek::testing
