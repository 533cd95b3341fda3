// The installer's full screen on the curses session: PC attributes, frames, a help window,
// keys as key words, and the terminal given back on every way out.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/end_signals.h"
#include "platform/terminal/entry_form.h"

namespace solmek {

/// The whole terminal as one 80x25 text screen. Rows and columns count from 1; text is CP437.
class InstallScreen : public FormScreen {
 public:
  /// Blanks over the whole screen in `attribute`.
  virtual void Fill(uint8_t attribute) = 0;
  /// A double-line frame with `title` centred in its top border.
  virtual void DrawFrame(int left, int top, int right, int bottom, uint8_t attribute,
                         std::string_view title) = 0;
  /// A framed window over the given place with `title` and `lines`, shown until Esc or
  /// Enter (or the end of the terminal's input); what lay under it comes back afterwards. False
  /// when it cannot be shown.
  virtual bool ShowWindow(int left, int top, int right, int bottom, uint8_t attribute,
                          std::string_view title, const std::vector<std::string>& lines) = 0;
  /// Gives the terminal back as it was found. Safe to call twice; text written to standard
  /// output afterwards shows on the terminal as usual.
  virtual void Close() = 0;
};

/// Takes over the terminal on standard input and output; none with the reason in `error`
/// when they are not a terminal or the terminal is unknown. Until the screen is closed, a
/// SIGINT, SIGTERM, SIGHUP or SIGQUIT gives the terminal back, writes `farewell` as a line
/// and ends the program with exit code 0 (HoldEndSignalsUntilExit holds them off while a
/// file is written).
std::unique_ptr<InstallScreen> OpenInstallScreen(std::string_view farewell, std::string& error);

}  // namespace solmek
