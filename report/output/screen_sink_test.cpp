// The screen sink on its own: where the pauses of a long page fall, and what the keys at the
// pauses do.
#include "report/output/screen_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "common/messages.h"
#include "platform/text.h"
#include "tests/support/fake_page.h"
#include "tests/support/fake_terminal.h"

namespace solmek::testing {
namespace {

// The screen's report output, logged into the terminal's call list: each line's text in
// order with the terminal calls, so that the list shows after which line a pause came.
class LoggedOutput final : public ReportOutput {
 public:
  explicit LoggedOutput(FakeTerminal& terminal) : terminal_(terminal) {}
  void Write(std::string_view bytes) override {
    if (bytes == "\r\n") return;
    terminal_.calls.push_back(bytes == "\r" ? "CR" : std::string(bytes));
  }
  bool Close() override { return true; }
  const std::string& Error() const override { return error_; }

 private:
  FakeTerminal& terminal_;
  std::string error_;
};

// The settings of a screen run on a terminal of `rows` rows, with the shipped defaults.
struct ScreenRun {
  explicit ScreenRun(int rows = 25, bool interactive = true)
      : settings(Settings(bytes, rows)), terminal(interactive, rows) {}
  static RunSettings Settings(DefaultsBytes& bytes, int rows) {
    RunSettings s{DefaultsBlock(bytes.data())};
    s.screenRows = rows;
    s.anyKeyPrompt = PadRight(msg::kAnyKey, 79);
    s.pagePrompt = Center(msg::kPagePrompt, 79);
    return s;
  }
  std::string AnyKey() const { return "Prompt(" + settings.anyKeyPrompt + ")"; }
  std::string PageEnd() const { return "Prompt(" + settings.pagePrompt + ")"; }

  DefaultsBytes bytes = ShippedDefaults();
  RunSettings settings;
  FakeTerminal terminal;
  LoggedOutput output{terminal};
  ScreenSink sink{settings, settings.screenRows, terminal, output};
};

// The body lines after which a mid-page pause came.
std::vector<int> MidPagePauses(const ScreenRun& run) {
  std::vector<int> after;
  std::string last;
  for (const std::string& call : run.terminal.calls) {
    if (call.starts_with("B")) last = call;
    if (call == run.AnyKey()) after.push_back(std::stoi(last.substr(1)));
  }
  return after;
}

TEST(ScreenSink, LongPageCallsInOrder) {
  ScreenRun run;
  run.sink.Begin();
  EXPECT_EQ(run.sink.TakePage(FakePage(5, std::string(45, 'L'))), SinkAnswer::kMore);
  std::vector<std::string> expected = {"SetColors(15,1)", "ClearWindow", "SetWindow(1,25)",
                                       "ClearWindow"};
  for (int i = 1; i <= 5; ++i) expected.push_back(Numbered("H", static_cast<size_t>(i)));
  expected.insert(expected.end(), {"SetWindow(6,25)", "ClearWindow"});
  // The prompt takes the last screen row, row 20 of the body window from row 6; the body
  // window is cleared in the standard colours after every pause.
  auto pause = [&expected](const std::string& prompt) {
    expected.insert(expected.end(),
                    {"SetColors(0,7)", "GotoXY(1,20)", prompt, "SetColors(15,1)", "ClearWindow"});
  };
  for (int i = 1; i <= 45; ++i) {
    expected.push_back(Numbered("B", static_cast<size_t>(i)));
    // 19 lines fill the first screenful (rows 6 to 24), and 19 more each one after it.
    if (i == 19 || i == 38) pause(run.AnyKey());
  }
  pause(run.PageEnd());
  EXPECT_EQ(run.terminal.calls, expected);
  EXPECT_EQ(run.sink.Result(), PassResult::kDone);
}

TEST(ScreenSink, WhereTheMidPagePausesFall) {
  struct Case {
    const char* name;
    int rows;
    int headerRows;
    std::string body;
    std::vector<int> pausesAfter;
  } cases[] = {
      {"a screenful exactly", 25, 5, std::string(19, 'L'), {19}},
      {"shorter than a screenful", 25, 5, std::string(18, 'L'), {}},
      // A rule that fills the screen gets no pause; the line after it does.
      {"rule at the limit", 25, 5, std::string(18, 'L') + "RLL", {20}},
      {"rule at the limit ends the page", 25, 5, std::string(18, 'L') + "R", {}},
      {"rules count as lines",
       25,
       5,
       std::string(8, 'L') + "R" + std::string(8, 'L') + "RLL",
       {19}},
      // A monthly page keeps seven header rows: 17 lines to a screenful.
      {"monthly header", 25, 7, std::string(40, 'L'), {17, 34}},
      {"fifty rows", 50, 5, std::string(100, 'L'), {44, 88}},
      // An overprinted line shares its row with the next one and is not counted.
      {"overprint", 25, 5, "OOLLLLLLLLLLLLLLLLLLLLL", {21}},
  };
  for (const Case& c : cases) {
    ScreenRun run(c.rows);
    run.sink.TakePage(FakePage(c.headerRows, c.body));
    EXPECT_EQ(MidPagePauses(run), c.pausesAfter) << c.name;
    const std::string window = Numbered("SetWindow(", static_cast<size_t>(c.headerRows + 1)) + "," +
                               std::to_string(c.rows) + ")";
    auto& calls = run.terminal.calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), window), calls.end()) << c.name;
    const std::string row = Numbered("GotoXY(1,", static_cast<size_t>(c.rows - c.headerRows)) + ")";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), row),
              static_cast<long>(c.pausesAfter.size()) + 1)
        << c.name;
    EXPECT_EQ(calls.back(), "ClearWindow") << c.name;
  }
}

TEST(ScreenSink, EscAtTheEndOfAPageStops) {
  ScreenRun run;
  run.terminal.keys = {kKeyEsc};
  EXPECT_EQ(run.sink.TakePage(FakePage(5, "LLL")), SinkAnswer::kStop);
  EXPECT_EQ(run.sink.Result(), PassResult::kEscape);
  // The page stays as it is: no colours and no clearing after the prompt.
  EXPECT_EQ(run.terminal.calls.back(), run.PageEnd());
}

TEST(ScreenSink, EscAtAMidPagePauseGoesOn) {
  ScreenRun run;
  run.terminal.keys = {kKeyEsc, kKeyEnter};
  EXPECT_EQ(run.sink.TakePage(FakePage(5, std::string(25, 'L'))), SinkAnswer::kMore);
  EXPECT_EQ(run.sink.Result(), PassResult::kDone);
}

// A terminal that is gone ends the pass as Esc does, at every wait: no line is written after
// the wait, and no copy is printed.
TEST(ScreenSink, TerminalGoneStopsAtEveryWait) {
  struct Case {
    const char* name;
    std::string body;
    std::deque<KeyWord> keys;
  } cases[] = {
      {"pause inside the page", std::string(25, 'L'), {kKeyInputEnded}},
      {"end of the page", "LLL", {kKeyInputEnded}},
      {"key after Alt-P", "LLL", {kKeyAltP, kKeyInputEnded}},
  };
  for (const Case& c : cases) {
    ScreenRun run;
    run.terminal.keys = c.keys;
    EXPECT_EQ(run.sink.TakePage(FakePage(5, c.body)), SinkAnswer::kStop) << c.name;
    EXPECT_EQ(run.sink.Result(), PassResult::kEscape) << c.name;
    EXPECT_TRUE(run.terminal.calls.back().starts_with("Prompt(")) << c.name;
  }
}

TEST(ScreenSink, AltPAtTheEndOfAPageAsksForACopy) {
  ScreenRun run;
  run.terminal.keys = {kKeyAltP, kKeyEnter};
  EXPECT_EQ(run.sink.TakePage(FakePage(5, "LLL")), SinkAnswer::kMore);
  EXPECT_EQ(run.sink.Result(), PassResult::kCopyAsked);
  auto& calls = run.terminal.calls;
  auto end = std::find(calls.begin(), calls.end(), run.PageEnd());
  ASSERT_NE(end, calls.end());
  std::vector<std::string> after(end + 1, calls.end());
  std::vector<std::string> expected = {
      "Tone(800,100)", "GotoXY(1,20)",
      "Prompt(      Copy of report will also be printed ... Press any Key to Continue.       )",
      "SetColors(15,1)", "ClearWindow"};
  EXPECT_EQ(after, expected);
  // The copy stays asked for over the pages that follow; Esc at a later page still stops.
  EXPECT_EQ(run.sink.TakePage(FakePage(5, "LLL")), SinkAnswer::kMore);
  EXPECT_EQ(run.sink.Result(), PassResult::kCopyAsked);
  run.terminal.keys = {kKeyEsc};
  EXPECT_EQ(run.sink.TakePage(FakePage(5, "LLL")), SinkAnswer::kStop);
  EXPECT_EQ(run.sink.Result(), PassResult::kEscape);
}

TEST(ScreenSink, AltPAtAMidPagePauseIsAPlainKey) {
  ScreenRun run;
  run.terminal.keys = {kKeyAltP, kKeyEnter};
  EXPECT_EQ(run.sink.TakePage(FakePage(5, std::string(25, 'L'))), SinkAnswer::kMore);
  EXPECT_EQ(run.sink.Result(), PassResult::kDone);
  auto& calls = run.terminal.calls;
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "Tone(800,100)"), calls.end());
  EXPECT_EQ(std::count(calls.begin(), calls.end(), run.AnyKey()), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), run.PageEnd()), 1);
}

TEST(ScreenSink, PlainStreamGetsTheLinesOnly) {
  ScreenRun run(25, false);
  run.terminal.keys = {kKeyEsc};
  run.sink.Begin();
  EXPECT_EQ(run.sink.TakePage(FakePage(5, std::string(30, 'L'))), SinkAnswer::kMore);
  EXPECT_EQ(run.sink.Result(), PassResult::kDone);
  auto& calls = run.terminal.calls;
  EXPECT_EQ(calls.size(), 35u);
  EXPECT_TRUE(std::all_of(calls.begin(), calls.end(), [](const std::string& call) {
    return call[0] == 'H' || call[0] == 'B';
  }));
}

}  // namespace
}  // namespace solmek::testing
