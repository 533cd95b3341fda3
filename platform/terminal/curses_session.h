// The one curses session of a program: set-up and tear-down of the full screen, its modes,
// colour pairs in the PC's colour numbers, cells of CP437 glyphs, the cursor and the keys.
// Only curses_session.cpp sees curses; the screens of both programs draw through this.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_words.h"

namespace solmek {

/// How cells are drawn: a colour pair of the session and attributes (bold, reverse).
struct CellStyle {
  uint32_t attributes = 0;
  short pair = 0;
};

/// The full screen on standard input and output, from Start() to End(). Rows and columns
/// count from 0, as curses counts them.
class CursesSession {
 public:
  struct Modes {
    /// Ctrl-C and the other control keys come as keys instead of signals (the installer's
    /// form cancels on Ctrl-C itself).
    bool rawKeys = false;
    /// Text that reaches the bottom of the scrolling region scrolls it (the report's pages);
    /// otherwise a cell written in the last column of the last row stays where it is.
    bool scrolling = false;
  };

  /// Starts curses in a UTF-8 character type (the C locale gets C.UTF-8, so that the glyphs
  /// show); none when the terminal cannot be started (an unknown terminal type).
  static std::unique_ptr<CursesSession> Start(const Modes& modes);

  ~CursesSession();
  CursesSession(const CursesSession&) = delete;
  CursesSession& operator=(const CursesSession&) = delete;

  /// Gives the terminal back: normal cursor, the shell's screen and modes. Called by the
  /// destructor; nothing else may be called afterwards.
  void End();

  int Rows() const;
  int Columns() const;
  bool HasAlternateScreen() const;
  /// The bytes a signal handler writes to give the terminal back: normal attributes and
  /// cursor, keypad off, out of the alternate screen (or the screen cleared without one).
  std::string RestoreBytes() const;

  bool HasColours() const;
  /// The cells of a PC text colour (0..15) on a background (0..7); the bright text colours
  /// are the terminal's colours 8..15 where it has 16, else the dark ones in bold. Only with
  /// HasColours().
  CellStyle Colours(uint8_t fore, uint8_t back);
  static CellStyle Normal();
  static CellStyle Reverse();

  void Move(int row, int column);
  int CursorRow() const;
  int CursorColumn() const;
  /// A CP437 byte as its glyph at the cursor, which moves on.
  void Put(unsigned char cp437, CellStyle style);
  /// One grapheme cluster (UTF-8) in a cell at the cursor, which moves on by its width.
  void PutCluster(std::string_view utf8, CellStyle style);
  /// CP437 text as glyphs from a place on.
  void PutAt(int row, int column, std::string_view cp437, CellStyle style);
  /// UTF-8 text from a place on, a character to a cell: a wide one takes two, a combining
  /// mark joins the character before it; a byte that is no UTF-8 shows as "?".
  void PutUtf8At(int row, int column, std::string_view utf8, CellStyle style);
  void ClearToLineEnd();
  void Erase();
  /// The scrolling region one line up.
  void ScrollUp();
  void SetScrollRegion(int top, int bottom);
  /// Blanks left by clearing and scrolling take the colours of `style`.
  void SetBackground(CellStyle style);
  /// Plain blanks and normal attributes again.
  void ResetBackground();
  void ShowCursor(bool shown);
  void Refresh();
  void Beep();
  /// Takes up a new size of the terminal.
  void Resize(int height, int width);
  /// Brings the screen up to date and waits for one key (see DecodeKey); window size changes
  /// and sequences the table does not know are skipped.
  KeyWord ReadKey();
  /// The same, with the character the key types (also one CP437 lacks).
  TypedKey ReadTypedKey();

  /// A window over part of the screen with keys of its own; what lay under it comes back
  /// when it closes.
  class Popup {
   public:
    ~Popup();
    Popup(const Popup&) = delete;
    Popup& operator=(const Popup&) = delete;
    /// CP437 text as glyphs from a place of the window on (counted from its corner).
    void PutAt(int row, int column, std::string_view cp437, CellStyle style);
    KeyWord ReadKey();

   private:
    friend class CursesSession;
    explicit Popup(void* window) : window_(window) {}
    void* window_;
  };
  /// None when the place does not fit on the screen.
  std::unique_ptr<Popup> OpenPopup(int top, int left, int height, int width);

 private:
  explicit CursesSession(void* screen) : screen_(screen) {}
  void* screen_;
  short pairs_[16 * 8]{};
  int nextPair_ = 1;
};

/// True when standard output's terminal has a description that can place the cursor (TERM
/// set, known and not "dumb"); curses need not be running.
bool TerminalCanPlaceCursor();

}  // namespace solmek
