// The screen report: its windows and colours, and the pauses between screenfuls and at the
// end of every page.
#include "report/output/screen_sink.h"

#include "common/messages.h"
#include "platform/text.h"
#include "report/pages/page_frame.h"

namespace solmek {
namespace {

// The tone that confirms a printed copy.
constexpr int kCopyToneHertz = 800;
constexpr int kCopyToneMs = 100;

}  // namespace

ScreenSink::ScreenSink(const RunSettings& settings, int screenRows, Terminal& terminal,
                       ReportOutput& output)
    : settings_(settings),
      terminal_(terminal),
      output_(output),
      screenRows_(screenRows),
      linesPerPage_(screenRows - 1) {}

void ScreenSink::Begin() {
  if (!Visible()) return;
  const RunSettings& s = settings_;
  terminal_.SetColors(s.standardFore, s.standardBack);
  terminal_.ClearWindow();
}

void ScreenSink::Write(const PageLine& line) {
  output_.WriteText(line.text);
  output_.Write(LineEndBytes(line.end));
}

SinkAnswer ScreenSink::TakePage(const Page& page) {
  if (Visible()) {
    terminal_.SetWindow(1, screenRows_);
    terminal_.ClearWindow();
  }
  for (const PageLine& line : page.header) Write(line);
  headerRows_ = static_cast<int>(page.header.size());
  lineCounter_ = headerRows_;
  if (Visible()) {
    // The header stays in view while the body scrolls below it; a monthly page keeps its
    // weekday header and rule too.
    bodyTop_ = headerRows_ + 1;
    terminal_.SetWindow(bodyTop_, screenRows_);
    terminal_.ClearWindow();
  }
  for (const PageLine& line : page.body) {
    Write(line);
    if (line.end == LineEnd::kOverprint) continue;  // shares its row with the next line
    ++lineCounter_;
    if (!line.rule && lineCounter_ >= linesPerPage_ && !MidPagePause()) {
      escaped_ = true;
      return SinkAnswer::kStop;
    }
  }
  switch (EndOfPagePause()) {
    case PageEndKey::kEscape:
      escaped_ = true;
      return SinkAnswer::kStop;
    case PageEndKey::kCopyAsked:
      copyAsked_ = true;
      break;
    case PageEndKey::kNextPage:
      break;
  }
  return SinkAnswer::kMore;
}

PassResult ScreenSink::Result() const {
  if (escaped_) return PassResult::kEscape;
  return copyAsked_ ? PassResult::kCopyAsked : PassResult::kDone;
}

KeyWord ScreenSink::PromptOnLastRow(const std::string& prompt) {
  // The last row of the body window is the last row of the screen.
  terminal_.GotoXY(1, screenRows_ - bodyTop_ + 1);
  return terminal_.Prompt(prompt);
}

void ScreenSink::ClearBody() {
  const RunSettings& s = settings_;
  terminal_.SetColors(s.standardFore, s.standardBack);
  terminal_.ClearWindow();
}

bool ScreenSink::MidPagePause() {
  // The header rows stay above the body window, so the next screenful counts from them.
  lineCounter_ = headerRows_;
  if (!Visible()) return true;
  const RunSettings& s = settings_;
  terminal_.SetColors(s.messageFore, s.messageBack);
  if (PromptOnLastRow(s.anyKeyPrompt) == kKeyInputEnded) return false;
  ClearBody();
  return true;
}

PageEndKey ScreenSink::EndOfPagePause() {
  lineCounter_ = headerRows_;
  if (!Visible()) return PageEndKey::kNextPage;
  const RunSettings& s = settings_;
  terminal_.SetColors(s.messageFore, s.messageBack);
  const KeyWord key = PromptOnLastRow(s.pagePrompt);
  // Esc leaves the page as it stands; the run ends. So it does when the terminal is gone.
  if (key == kKeyEsc || key == kKeyInputEnded) return PageEndKey::kEscape;
  PageEndKey answer = PageEndKey::kNextPage;
  if (key == kKeyAltP) {
    answer = PageEndKey::kCopyAsked;
    terminal_.Tone(kCopyToneHertz, kCopyToneMs);
    if (PromptOnLastRow(Center(msg::kCopyWillPrint, kPageWidth)) == kKeyInputEnded) {
      return PageEndKey::kEscape;
    }
  }
  ClearBody();
  return answer;
}

}  // namespace solmek
