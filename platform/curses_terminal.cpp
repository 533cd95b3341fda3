// The full-screen terminal on ncurses: a scrolling text window, the PC's 16 colours, every
// byte as its CP437 glyph, key words, and the screen given back on every way out.
#define NCURSES_WIDECHAR 1
#include "platform/curses_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/end_signals.h"
#include "platform/key_words.h"
// term.h defines many lower-case macros; it comes last and is used for setupterm only.
#include <term.h>

namespace solmek {
namespace {

// How long to wait for the byte after an ESC before taking the ESC as the Esc key alone. A
// terminal sends Alt combinations and cursor keys as one write, so a short wait suffices.
constexpr int kEscDelayMs = 25;
constexpr int kAltFollowMs = 75;
// How long to wait for the terminal to take up a size asked for with /V.
constexpr int kResizeWaitMs = 500;
// The size asked for with /V: the 50 rows of the PC's 8x8 font, 80 columns.
constexpr int kMaxRows = 50;
constexpr int kMaxColumns = 80;

void AppendCap(std::string& out, const char* name) {
  char* value = tigetstr(name);
  if (value != nullptr && value != reinterpret_cast<char*>(-1)) out += value;
}

bool HasCap(const char* name) {
  char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<char*>(-1) && *value != '\0';
}

std::string SizeRequest(int height, int width) {
  return "\x1b[8;" + std::to_string(height) + ";" + std::to_string(width) + "t";
}

bool WindowSize(int& height, int& width) {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) {
    return false;
  }
  height = ws.ws_row;
  width = ws.ws_col;
  return true;
}

// The glyphs need a UTF-8 character type; a terminal run in the C locale gets C.UTF-8.
void UseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The PC colour numbers are blue-green-red; curses numbers are red-green-blue.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

class CursesTerminal final : public Terminal {
 public:
  CursesTerminal() : plain_(MakePlainTerminal()) {}
  ~CursesTerminal() override {
    Restore();
    ReleaseEndSignals();
  }

  // Console lines are plain lines on the shell's own screen, so that they stay there after
  // the run; only while the pages are up do they go on the full screen.
  void Write(std::string_view cp437) override {
    if (state_ != State::kActive) {
      Log(cp437);
      return plain_->Write(cp437);
    }
    Put(cp437);
    wrefresh(stdscr);
  }

  KeyWord Prompt(std::string_view text) override {
    if (state_ != State::kActive) {
      KeyWord key = plain_->Prompt(text);
      Log(text);
      Log("\r\n");
      return key;
    }
    curs_set(0);
    Put(text);
    wrefresh(stdscr);
    KeyWord key = ReadCursesKey();
    curs_set(1);
    wrefresh(stdscr);
    return key;
  }

  void WriteReport(std::string_view cp437) override {
    if (!Start()) return plain_->WriteReport(cp437);
    Put(cp437);
    wrefresh(stdscr);
  }

  bool Interactive() const override {
    return state_ == State::kNotStarted || state_ == State::kActive;
  }

  int Rows() const override {
    if (state_ == State::kActive) return LINES;
    int height = 0;
    int width = 0;
    if (state_ == State::kNotStarted && WindowSize(height, width)) return height;
    return plain_->Rows();
  }

  int Columns() const override {
    if (state_ == State::kActive) return COLS;
    int height = 0;
    int width = 0;
    if (state_ == State::kNotStarted && WindowSize(height, width)) return width;
    return plain_->Columns();
  }

  void SetWindow(int top, int bottom) override {
    if (!Start()) return;
    top_ = Clamp(top, 1, LINES);
    bottom_ = Clamp(bottom, top_, LINES);
    wsetscrreg(stdscr, top_ - 1, bottom_ - 1);
    wmove(stdscr, top_ - 1, 0);
  }

  void ClearWindow() override {
    if (!Start()) return;
    for (int row = top_; row <= bottom_; ++row) {
      wmove(stdscr, row - 1, 0);
      wclrtoeol(stdscr);
    }
    wmove(stdscr, top_ - 1, 0);
    wrefresh(stdscr);
  }

  void SetColors(ColourNumber fore, ColourNumber back) override {
    if (!Start() || !has_colors()) return;
    fore &= 15;
    back &= 7;
    bool bright = (fore & 8) != 0;
    short f = kCursesColour[fore & 7];
    if (bright && COLORS >= 16) f = static_cast<short>(f + 8);
    attr_ = bright && COLORS < 16 ? A_BOLD : A_NORMAL;
    pair_ = Pair(f, kCursesColour[back]);
    cchar_t blank;
    wchar_t text[2] = {L' ', L'\0'};
    setcchar(&blank, text, A_NORMAL, pair_, nullptr);
    wbkgrndset(stdscr, &blank);
  }

  void GotoXY(int column, int row) override {
    if (!Start()) return;
    int y = Clamp(top_ - 1 + row - 1, top_ - 1, bottom_ - 1);
    wmove(stdscr, y, Clamp(column - 1, 0, COLS - 1));
  }

  void Tone(int, int milliseconds) override {
    if (!Start()) return;
    // A terminal has one sound, its bell; the pause keeps the tone's length.
    beep();
    napms(milliseconds);
  }

  // Asked before the pages start, so that the full screen opens at the new size.
  void MaximizeRows() override {
    if (state_ != State::kNotStarted && state_ != State::kActive) return;
    int height = 0;
    int width = 0;
    if (!WindowSize(height, width) || height >= kMaxRows) return;
    if (!sizeAsked_) {
      startRows_ = height;
      startColumns_ = width;
    }
    sizeAsked_ = true;
    CatchEndSignals();
    if (state_ == State::kActive) {
      ArmSignalRestore();
    } else {
      SetRestoreBytes(SizeRequest(startRows_, startColumns_));
    }
    std::string ask = SizeRequest(kMaxRows, kMaxColumns);
    fwrite(ask.data(), 1, ask.size(), stdout);
    std::fflush(stdout);
    for (int waited = 0; waited < kResizeWaitMs; waited += 10) {
      napms(10);
      int h = 0;
      int w = 0;
      if (WindowSize(h, w) && (h != height || w != width)) break;
    }
    if (state_ != State::kActive) return;
    WindowSize(height, width);
    if (height != LINES || width != COLS) resize_term(height, width);
    top_ = 1;
    bottom_ = LINES;
    wsetscrreg(stdscr, 0, LINES - 1);
    werase(stdscr);
    wmove(stdscr, 0, 0);
    wrefresh(stdscr);
  }

  void Restore() override {
    if (state_ == State::kActive) {
      // The handler must not write the bytes of a screen that is being given back.
      SetRestoreBytes(sizeAsked_ ? SizeRequest(startRows_, startColumns_) : "");
      wbkgdset(stdscr, ' ');
      wattr_set(stdscr, A_NORMAL, 0, nullptr);
      // Without an alternate screen to leave, the pages are cleared away and the console
      // lines of the run are written again, so that they stay as on any other terminal.
      bool replay = !HasCap("rmcup");
      if (replay) {
        werase(stdscr);
        wrefresh(stdscr);
      }
      curs_set(1);
      endwin();
      delscreen(screen_);
      screen_ = nullptr;
      if (replay) plain_->Write(consoleLog_);
    }
    if (state_ == State::kActive || state_ == State::kNotStarted) {
      if (sizeAsked_) {
        std::string back = SizeRequest(startRows_, startColumns_);
        fwrite(back.data(), 1, back.size(), stdout);
        sizeAsked_ = false;
      }
      std::fflush(stdout);
      SetRestoreBytes("");
      state_ = State::kRestored;
    }
    consoleLog_.clear();
    plain_->Restore();
  }

 private:
  enum class State { kNotStarted, kActive, kRestored, kPlain };

  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

  // What the console showed before the pages, kept only for a terminal without an
  // alternate screen.
  void Log(std::string_view text) {
    if (state_ == State::kNotStarted) consoleLog_.append(text);
  }

  // Starts the full screen of the pages on first use; false when the screen is not (or no
  // longer) in curses hands.
  bool Start() {
    if (state_ == State::kActive) return true;
    if (state_ != State::kNotStarted) return false;
    UseUtf8Locale();
    // Caught before curses starts, so that curses keeps its hands off these two signals.
    CatchEndSignals();
    set_escdelay(kEscDelayMs);
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
      state_ = State::kPlain;
      return false;
    }
    state_ = State::kActive;
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    scrollok(stdscr, TRUE);
    idlok(stdscr, TRUE);
    if (has_colors()) {
      start_color();
      use_default_colors();
    }
    top_ = 1;
    bottom_ = LINES;
    wsetscrreg(stdscr, 0, LINES - 1);
    ArmSignalRestore();
    return true;
  }

  // Prepares the bytes that give the terminal back from a signal handler: normal attributes
  // and cursor, keypad off, out of the alternate screen (or the screen cleared), the size of
  // the start.
  void ArmSignalRestore() {
    std::string out;
    AppendCap(out, "sgr0");
    AppendCap(out, "cnorm");
    AppendCap(out, "rmkx");
    if (HasCap("rmcup")) {
      AppendCap(out, "rmcup");
    } else {
      AppendCap(out, "clear");
    }
    if (sizeAsked_) out += SizeRequest(startRows_, startColumns_);
    SetRestoreBytes(out);
  }

  short Pair(short fore, short back) {
    int index = fore * 8 + back;
    if (pairs_[index] == 0) {
      if (nextPair_ >= COLOR_PAIRS) return 0;
      init_pair(static_cast<short>(nextPair_), fore, back);
      pairs_[index] = static_cast<short>(nextPair_++);
    }
    return pairs_[index];
  }

  // Text at the cursor: CR to column 1, LF one row down (scrolling the window at its bottom),
  // every other byte as its glyph in the current colours.
  void Put(std::string_view text) {
    for (char ch : text) {
      unsigned char byte = static_cast<unsigned char>(ch);
      int y = getcury(stdscr);
      int x = getcurx(stdscr);
      if (byte == '\r') {
        wmove(stdscr, y, 0);
      } else if (byte == '\n') {
        if (y >= bottom_ - 1) {
          wscrl(stdscr, 1);
        } else {
          wmove(stdscr, y + 1, x);
        }
      } else {
        wchar_t glyph[2] = {static_cast<wchar_t>(Cp437Glyph(byte)), L'\0'};
        cchar_t cell;
        setcchar(&cell, glyph, attr_, pair_, nullptr);
        wadd_wch(stdscr, &cell);
      }
    }
  }

  std::unique_ptr<Terminal> plain_;
  State state_ = State::kNotStarted;
  SCREEN* screen_ = nullptr;
  int top_ = 1;
  int bottom_ = 25;
  int startRows_ = 25;
  int startColumns_ = 80;
  bool sizeAsked_ = false;
  std::string consoleLog_;
  attr_t attr_ = A_NORMAL;
  short pair_ = 0;
  short pairs_[16 * 8 + 8]{};
  int nextPair_ = 1;
};

KeyWord CursesFunctionKey(int code) {
  switch (code) {
    case KEY_UP:
      return kKeyUp;
    case KEY_DOWN:
      return kKeyDown;
    case KEY_LEFT:
      return kKeyLeft;
    case KEY_RIGHT:
      return kKeyRight;
    case KEY_HOME:
      return kKeyHome;
    case KEY_END:
      return kKeyEnd;
    case KEY_PPAGE:
      return kKeyPgUp;
    case KEY_NPAGE:
      return kKeyPgDn;
    case KEY_IC:
      return kKeyInsert;
    case KEY_DC:
      return kKeyDelete;
    case KEY_BACKSPACE:
      return kKeyBackspace;
    case KEY_BTAB:
      return kKeyShiftTab;
    case KEY_ENTER:
      return kKeyEnter;
    default:
      break;
  }
  if (code >= KEY_F(1) && code <= KEY_F(12)) return FunctionKeyWord(code - KEY_F0);
  return kKeyUnknown;
}

// After an ESC: the byte that follows at once, if any.
bool ReadFollowing(wint_t& c, int& result) {
  wtimeout(stdscr, kAltFollowMs);
  result = wget_wch(stdscr, &c);
  wtimeout(stdscr, -1);
  return result != ERR;
}

}  // namespace

KeyWord ReadCursesKey() {
  for (;;) {
    wint_t c = 0;
    int result = wget_wch(stdscr, &c);
    if (result == ERR) continue;
    if (result == KEY_CODE_YES) {
      if (c == KEY_RESIZE || c == KEY_MOUSE) continue;
      return CursesFunctionKey(static_cast<int>(c));
    }
    if (c == 0xF0 || c == 0xD0) return kKeyAltP;  // p and P with the meta bit (8-bit xterm)
    if (c != 0x1B) return CharKeyWord(static_cast<char32_t>(c));
    wint_t next = 0;
    int nextResult = 0;
    if (!ReadFollowing(next, nextResult)) return kKeyEsc;
    if (nextResult == KEY_CODE_YES) return CursesFunctionKey(static_cast<int>(next));
    if (next == '[' || next == 'O') {
      // A sequence the terminal description does not list (the keys of another terminal
      // type, as under tmux or screen, or a report): read it up to its final byte, so that
      // it neither counts as Esc nor types characters, and take the usual keys from it.
      std::string sequence(1, static_cast<char>(next));
      while (ReadFollowing(next, nextResult) && nextResult != KEY_CODE_YES) {
        sequence += static_cast<char>(next);
        if (next >= 0x40 && next <= 0x7E) break;
      }
      KeyWord key = SequenceKeyWord(sequence);
      if (key != kKeyUnknown) return key;
      continue;
    }
    KeyWord alt = AltKeyWord(static_cast<char32_t>(next));
    if (alt == kKeyUnknown) {
      unget_wch(static_cast<wchar_t>(next));
      return kKeyEsc;
    }
    return alt;
  }
}

std::unique_ptr<Terminal> MakeCursesTerminal() { return std::make_unique<CursesTerminal>(); }

std::unique_ptr<Terminal> OpenTerminal() {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) return MakePlainTerminal();
  // A terminal without a description (TERM unset, unknown or "dumb") gets plain lines too.
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return MakePlainTerminal();
  bool usable = tigetstr("cup") != nullptr && tigetstr("cup") != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (!usable) return MakePlainTerminal();
  return MakeCursesTerminal();
}

}  // namespace solmek
