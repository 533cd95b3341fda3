// The full-screen terminal on ncurses: a scrolling text window, the PC's 16 colours, every
// byte as its CP437 glyph, key words, and the screen given back on every way out.
#define NCURSES_WIDECHAR 1
#include "platform/curses_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/cp437.h"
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

// What a signal handler needs to give the terminal back. A handler can reach nothing else,
// so this is the one process-wide piece of state of the terminal; it is filled while curses
// is running and read by the handler with async-signal-safe calls only.
struct SignalRestore {
  volatile sig_atomic_t active = 0;
  termios modes{};
  char bytes[512]{};
  volatile sig_atomic_t length = 0;
  struct sigaction previousInt {};
  struct sigaction previousTerm {};
  bool haveInt = false;
  bool haveTerm = false;
};
SignalRestore g_restore;

// Ctrl-C and SIGTERM: the terminal's modes and screen back, then the default action of the
// signal, so that the shell sees the program ended by it (exit status 130 or 143).
void OnEndSignal(int sig) {
  if (g_restore.active != 0) {
    g_restore.active = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.modes);
    ssize_t ignored = write(STDOUT_FILENO, g_restore.bytes, static_cast<size_t>(g_restore.length));
    (void)ignored;
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

// Installs the handler for a signal that still has its default action (a signal the parent
// ignores, as under nohup, stays ignored). Installed before curses starts, so that curses
// keeps its hands off these two signals.
bool CatchSignal(int sig, struct sigaction& previous) {
  if (sigaction(sig, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL) return false;
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  return sigaction(sig, &action, nullptr) == 0;
}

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
  ~CursesTerminal() override { Restore(); }

  void Write(std::string_view cp437) override {
    if (!Start()) return plain_->Write(cp437);
    Put(cp437);
    wrefresh(stdscr);
  }

  KeyWord Prompt(std::string_view text) override {
    if (!Start()) return plain_->Prompt(text);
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

  void MaximizeRows() override {
    if (!Start() || LINES >= kMaxRows) return;
    sizeAsked_ = true;
    ArmSignalRestore();
    std::string ask = SizeRequest(kMaxRows, kMaxColumns);
    fwrite(ask.data(), 1, ask.size(), stdout);
    std::fflush(stdout);
    int height = LINES;
    int width = COLS;
    for (int waited = 0; waited < kResizeWaitMs; waited += 10) {
      napms(10);
      if (WindowSize(height, width) && (height != LINES || width != COLS)) break;
    }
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
      // The handler must not run on a half given-back terminal.
      g_restore.active = 0;
      wbkgdset(stdscr, ' ');
      wattr_set(stdscr, A_NORMAL, 0, nullptr);
      // Without an alternate screen to leave, the run's text is cleared away.
      if (!HasCap("rmcup")) {
        werase(stdscr);
        wrefresh(stdscr);
      }
      curs_set(1);
      endwin();
      delscreen(screen_);
      screen_ = nullptr;
      if (sizeAsked_) {
        std::string back = SizeRequest(startRows_, startColumns_);
        fwrite(back.data(), 1, back.size(), stdout);
      }
      std::fflush(stdout);
      if (g_restore.haveInt) sigaction(SIGINT, &g_restore.previousInt, nullptr);
      if (g_restore.haveTerm) sigaction(SIGTERM, &g_restore.previousTerm, nullptr);
      g_restore.haveInt = g_restore.haveTerm = false;
      state_ = State::kRestored;
    }
    plain_->Restore();
  }

 private:
  enum class State { kNotStarted, kActive, kRestored, kPlain };

  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

  // Starts curses on first use; false when the screen is not (or no longer) in curses hands.
  bool Start() {
    if (state_ == State::kActive) return true;
    if (state_ != State::kNotStarted) return false;
    UseUtf8Locale();
    tcgetattr(STDIN_FILENO, &g_restore.modes);
    g_restore.haveInt = CatchSignal(SIGINT, g_restore.previousInt);
    g_restore.haveTerm = CatchSignal(SIGTERM, g_restore.previousTerm);
    set_escdelay(kEscDelayMs);
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
      if (g_restore.haveInt) sigaction(SIGINT, &g_restore.previousInt, nullptr);
      if (g_restore.haveTerm) sigaction(SIGTERM, &g_restore.previousTerm, nullptr);
      g_restore.haveInt = g_restore.haveTerm = false;
      state_ = State::kPlain;
      return false;
    }
    state_ = State::kActive;
    startRows_ = LINES;
    startColumns_ = COLS;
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
    g_restore.active = 0;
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
    size_t n = out.size() < sizeof g_restore.bytes ? out.size() : sizeof g_restore.bytes;
    std::memcpy(g_restore.bytes, out.data(), n);
    g_restore.length = static_cast<sig_atomic_t>(n);
    g_restore.active = 1;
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

// The keys of the common VT100, xterm and VT220 sequences (after the ESC).
KeyWord SequenceKeyWord(const std::string& sequence) {
  struct Known {
    const char* sequence;
    KeyWord key;
  };
  static const Known kKnown[] = {
      {"[A", kKeyUp},
      {"[B", kKeyDown},
      {"[C", kKeyRight},
      {"[D", kKeyLeft},
      {"OA", kKeyUp},
      {"OB", kKeyDown},
      {"OC", kKeyRight},
      {"OD", kKeyLeft},
      {"[H", kKeyHome},
      {"[F", kKeyEnd},
      {"OH", kKeyHome},
      {"OF", kKeyEnd},
      {"[1~", kKeyHome},
      {"[7~", kKeyHome},
      {"[4~", kKeyEnd},
      {"[8~", kKeyEnd},
      {"[2~", kKeyInsert},
      {"[3~", kKeyDelete},
      {"[5~", kKeyPgUp},
      {"[6~", kKeyPgDn},
      {"[Z", kKeyShiftTab},
      {"OM", kKeyEnter},
      {"OP", kKeyF1},
      {"OQ", kKeyF2},
      {"OR", FunctionKeyWord(3)},
      {"OS", FunctionKeyWord(4)},
      {"[11~", kKeyF1},
      {"[12~", kKeyF2},
      {"[13~", FunctionKeyWord(3)},
      {"[14~", FunctionKeyWord(4)},
      {"[15~", FunctionKeyWord(5)},
      {"[17~", FunctionKeyWord(6)},
      {"[18~", FunctionKeyWord(7)},
      {"[19~", FunctionKeyWord(8)},
      {"[20~", FunctionKeyWord(9)},
      {"[21~", kKeyF10},
      {"[23~", FunctionKeyWord(11)},
      {"[24~", FunctionKeyWord(12)},
  };
  for (const Known& k : kKnown) {
    if (sequence == k.sequence) return k.key;
  }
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
