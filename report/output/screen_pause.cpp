// The pauses of a screen report: between screenfuls and at the end of every page.
#include "common/messages.h"
#include "platform/text.h"
#include "report/output/report_pass.h"

namespace solmek {
namespace {

// The tone that confirms a printed copy.
constexpr int kCopyToneHertz = 800;
constexpr int kCopyToneMs = 100;

}  // namespace

PassResult ScreenPause(ReportPass& pass, bool endOfPage) {
  // The header rows stay above the body window, so the next screenful counts from them.
  pass.state.lineCounter = HeaderLines(pass.Kind());
  if (!pass.Visible()) return PassResult::kDone;

  RunSettings& s = pass.settings;
  Terminal& term = pass.terminal;
  // The prompt goes on the last row of the body window, the last row of the screen.
  const int promptRow = s.screenRows - pass.bodyTop + 1;
  term.SetColors(s.messageFore, s.messageBack);
  term.GotoXY(1, promptRow);
  PassResult result = PassResult::kDone;
  if (!endOfPage) {
    term.Prompt(s.anyKeyPrompt);
  } else {
    const KeyWord key = term.Prompt(s.pagePrompt);
    if (key == kKeyEsc) {
      result = PassResult::kEscape;
    } else if (key == kKeyAltP) {
      s.printCopy = true;
      term.Tone(kCopyToneHertz, kCopyToneMs);
      term.GotoXY(1, promptRow);
      term.Prompt(Center(msg::kCopyWillPrint, kPageWidth));
    }
  }
  if (result == PassResult::kEscape) return result;
  term.SetColors(s.standardFore, s.standardBack);
  term.ClearWindow();
  return result;
}

}  // namespace solmek
