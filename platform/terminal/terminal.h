// The report program's text screen: console lines, key prompts, and the windows, colours
// and pauses of a screen report.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/terminal/key_words.h"

namespace solmek {

/// One of the 16 text colours (0 Black .. 15 bright white); backgrounds use 0 to 7.
using ColourNumber = uint8_t;

/// The screen and keyboard. Text is CP437 bytes; "\r\n" ends a line. Rows and columns count
/// from 1; a window spans the whole width.
class Terminal {
 public:
  virtual ~Terminal() = default;

  /// Console text (progress lines, warnings, errors): plain lines that stay on the shell's
  /// screen after the run. UTF-8; control characters and stray bytes show as their CP437
  /// glyphs (ConsoleGlyphs).
  virtual void Write(std::string_view text) = 0;
  void WriteLine(std::string_view text);

  /// Writes `text` at the cursor, waits for one key and gives it back; a console prompt then
  /// ends its line. With no keyboard to wait for, the text is a line of its own on standard
  /// error and the key is Enter. When the terminal gives no more input (it is gone) the key
  /// is kKeyInputEnded.
  virtual KeyWord Prompt(std::string_view text) = 0;

  /// Report text of a screen report, at the cursor in the current window: UTF-8, control
  /// characters (but CR, LF and form feed) shown as their CP437 glyphs.
  virtual void WriteReport(std::string_view text) = 0;

  /// True on a real screen that can show the pages: windows, clearing, colours and pauses
  /// take effect. False when the output is not a terminal, has no usable description, or
  /// has been given back.
  virtual bool Interactive() const = 0;

  virtual int Rows() const = 0;
  virtual int Columns() const { return 80; }
  /// Confines output to rows top..bottom; the cursor goes to the window's first row.
  virtual void SetWindow(int top, int bottom) = 0;
  /// Clears the current window and puts the cursor at its top-left corner.
  virtual void ClearWindow() = 0;
  virtual void SetColors(ColourNumber fore, ColourNumber back) = 0;
  /// Cursor to a column and row of the current window.
  virtual void GotoXY(int column, int row) = 0;
  virtual void Tone(int hertz, int milliseconds) = 0;
  /// Asks the terminal for its largest text size (50 rows); Rows() tells the result.
  virtual void MaximizeRows() = 0;
  /// Gives the terminal back as it was found: mode, size, colours, cursor. Safe to call twice.
  virtual void Restore() = 0;
};

/// A terminal for plain streams: console text to standard output when standard input and
/// output are terminals, else to standard error; report text to standard output as UTF-8
/// lines. A prompt reads one key when standard input and output are terminals; otherwise it
/// writes its text and goes on as if Enter had been pressed.
std::unique_ptr<Terminal> MakePlainTerminal();

/// The terminal of this run: the full screen when standard input and output are terminals,
/// else the plain terminal.
std::unique_ptr<Terminal> OpenTerminal();

}  // namespace solmek
