// The screen as the destination of a report: windows, colours, and the pauses between
// screenfuls and after every page.
#pragma once

#include "common/run_settings.h"
#include "platform/terminal/terminal.h"
#include "report/output/pass_result.h"
#include "report/output/report_output.h"
#include "report/pages/page_sink.h"

namespace solmek {

/// What the key at an end-of-page pause asked for.
enum class PageEndKey { kNextPage, kEscape, kCopyAsked };

/// Shows pages on the terminal. The header rows stay at the top of the screen and the body
/// scrolls in a window below them; when the body has filled the screen the sink pauses for
/// any key and clears the window for the next screenful, and after every page it pauses for
/// Esc (stop), Alt-P (a printed copy, confirmed with a tone and a second prompt) or any other
/// key. On a terminal that cannot show the pages the lines are written without windows,
/// colours or pauses. The bytes go to `output`, the screen's report output.
class ScreenSink final : public PageSink {
 public:
  /// The screen of `screenRows` rows.
  ScreenSink(const RunSettings& settings, int screenRows, Terminal& terminal, ReportOutput& output);

  /// The screen before the first page: the standard colours, cleared.
  void Begin();

  SinkAnswer TakePage(const Page& page) override;

  /// kEscape after Esc at an end-of-page pause; kCopyAsked when Alt-P was pressed at one and
  /// no Esc followed; else kDone.
  PassResult Result() const;

 private:
  /// Screen effects (windows, clearing, colours, pauses) happen only on a real screen.
  bool Visible() const { return terminal_.Interactive(); }
  void Write(const PageLine& line);
  /// The prompt on the last row of the screen, in the message colours.
  KeyWord PromptOnLastRow(const std::string& prompt);
  /// Back to the standard colours, with the body window cleared for what follows.
  void ClearBody();
  /// The pause between two screenfuls of one page: every key goes on. False when the
  /// terminal is gone: the run ends there as by Esc.
  bool MidPagePause();
  PageEndKey EndOfPagePause();

  const RunSettings& settings_;
  Terminal& terminal_;
  ReportOutput& output_;
  const int screenRows_;
  /// Lines of a full screen: every row but the prompt's.
  const int linesPerPage_;
  /// Rows of the current page that stay above the body window.
  int headerRows_ = 0;
  /// First row of the body window (6, or 8 for a monthly page).
  int bodyTop_ = 6;
  /// Lines on the screen since the page, or the screenful, began.
  int lineCounter_ = 0;
  bool copyAsked_ = false;
  bool escaped_ = false;
};

}  // namespace solmek
