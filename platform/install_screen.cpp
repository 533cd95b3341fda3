// The installer's screen on ncurses.
#include "platform/install_screen.h"

#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <cwchar>

#include "platform/cp437.h"
#include "platform/text.h"

namespace solmek {
namespace {

// What a signal handler needs to give the terminal back: filled once when the screen opens,
// read by the handler with write(2) only.
struct SignalRestore {
  termios mode{};
  bool haveMode = false;
  char sequence[256] = {};
  size_t sequenceLength = 0;
  char farewell[256] = {};
  size_t farewellLength = 0;
};
SignalRestore gRestore;

// One list serves for installing the handlers, resetting them and blocking the signals, so the
// three stay in step.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The screen sequence goes out before the farewell, so that the text lands on the shell's screen
// and not on the one being left. _exit skips destructors and exit handlers, which are not
// async-signal-safe, and ends the program with status 0.
void OnSignal(int) {
  if (gRestore.sequenceLength > 0) {
    ssize_t r = write(STDOUT_FILENO, gRestore.sequence, gRestore.sequenceLength);
    (void)r;
  }
  if (gRestore.haveMode) tcsetattr(STDIN_FILENO, TCSANOW, &gRestore.mode);
  ssize_t r = write(STDOUT_FILENO, gRestore.farewell, gRestore.farewellLength);
  (void)r;
  _exit(0);
}

// Needs the terminal description that newterm loads. tigetstr gives null for an absent capability
// and -1 for a name that is no string capability. A capability that does not fit is left out
// whole, so no half escape sequence is ever sent.
void AppendCapability(const char* name) {
  char* cap = tigetstr(const_cast<char*>(name));
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return;
  size_t n = std::strlen(cap);
  if (gRestore.sequenceLength + n >= sizeof gRestore.sequence) return;
  std::memcpy(gRestore.sequence + gRestore.sequenceLength, cap, n);
  gRestore.sequenceLength += n;
}

// PC colour numbers to curses colours: the PC order is blue, green, cyan, red, magenta,
// brown, light grey; curses has red and blue swapped, cyan and yellow too.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Key words for the keys curses decodes.
KeyWord FromCurses(int key) {
  if (key >= KEY_F(1) && key <= KEY_F(10)) {
    // The number goes in the high byte with a zero low byte: F1 gives 0x3B00 and F10 gives 0x4400.
    return KeyWord{static_cast<uint16_t>((0x3A + (key - KEY_F(0))) << 8)};
  }
  switch (key) {
    case KEY_UP:
      return edit_key::kUp;
    case KEY_DOWN:
      return edit_key::kDown;
    case KEY_LEFT:
      return edit_key::kLeft;
    case KEY_RIGHT:
      return edit_key::kRight;
    case KEY_HOME:
      return edit_key::kHome;
    case KEY_END:
      return edit_key::kEnd;
    case KEY_PPAGE:
      return edit_key::kPageUp;
    case KEY_NPAGE:
      return edit_key::kPageDown;
    case KEY_IC:
      return edit_key::kInsert;
    case KEY_DC:
      return edit_key::kDelete;
    case KEY_BACKSPACE:
      return edit_key::kBackspace;
    case KEY_BTAB:
      return edit_key::kShiftTab;
    case KEY_ENTER:
      return kKeyEnter;
    default:
      return edit_key::kUnknown;
  }
}

// Key words for characters: control characters as the PC keyboard gives them, others as
// their CP437 byte.
KeyWord FromCharacter(wchar_t c) {
  switch (c) {
    case 27:
      return kKeyEsc;
    case '\r':
    case '\n':
      return kKeyEnter;
    case '\t':
      return edit_key::kTab;
    // Terminals differ in which of these two codes the Backspace key sends.
    case 8:
    case 127:
      return edit_key::kBackspace;
    // In raw mode Ctrl-C arrives here as a character and raises no SIGINT.
    case 3:
      return edit_key::kCtrlC;
    case 25:
      return edit_key::kCtrlY;
    default:
      break;
  }
  if (c >= 0x20 && c < 0x7F) return CharacterKey(static_cast<unsigned char>(c));
  // Searches the glyph table backwards; the lowest byte with this glyph wins, and a character
  // without one becomes kUnknown.
  for (int b = 0x80; b <= 0xFF; ++b) {
    if (Cp437Glyph(static_cast<unsigned char>(b)) == static_cast<char32_t>(c)) {
      return CharacterKey(static_cast<unsigned char>(b));
    }
  }
  return edit_key::kUnknown;
}

class CursesScreen final : public InstallScreen {
 public:
  CursesScreen(SCREEN* screen) : screen_(screen) {
    // The highest pair used with 16 foregrounds is 1 + 7 * 16 + 15 = 128, so more than 128 pairs
    // must exist, pair 0 included.
    fullColour_ = COLORS >= 16 && COLOR_PAIRS > 128;
  }
  ~CursesScreen() override {
    Close();
    delscreen(screen_);
  }

  void WriteAt(int column, int row, std::string_view cp437, uint8_t attribute) override {
    WriteIn(stdscr, column - 1, row - 1, cp437, attribute);
  }

  void PlaceCursor(int column, int row) override {
    move(row - 1, column - 1);
    curs_set(1);
  }

  KeyWord ReadKey() override { return ReadFrom(stdscr); }

  void Beep() override { beep(); }

  void Fill(uint8_t attribute) override {
    std::string blanks(static_cast<size_t>(COLS), ' ');
    for (int row = 0; row < LINES; ++row) WriteIn(stdscr, 0, row, blanks, attribute);
  }

  void DrawFrame(int left, int top, int right, int bottom, uint8_t attribute,
                 std::string_view title) override {
    FrameIn(stdscr, left - 1, top - 1, right - 1, bottom - 1, attribute, title);
  }

  // Shows the window and blocks until Esc or Enter; other keys are swallowed. Returns false
  // without waiting when the window is too small, does not fit the screen or cannot be made.
  bool ShowWindow(int left, int top, int right, int bottom, uint8_t attribute,
                  std::string_view title, const std::vector<std::string>& lines) override {
    int height = bottom - top + 1;
    int width = right - left + 1;
    if (height < 3 || width < 3 || bottom > LINES || right > COLS) return false;
    WINDOW* w = newwin(height, width, top - 1, left - 1);
    if (w == nullptr) return false;
    // What changed under the window (the status line) shows together with it.
    wnoutrefresh(stdscr);
    // The keypad setting belongs to each window. Without it an arrow key would arrive as separate
    // characters starting with Esc, and would close the window.
    keypad(w, TRUE);
    std::string blanks(static_cast<size_t>(width), ' ');
    for (int r = 0; r < height; ++r) WriteIn(w, 0, r, blanks, attribute);
    FrameIn(w, 0, 0, width - 1, height - 1, attribute, title);
    // Text keeps one blank column inside each border: a width of 20 leaves 16 characters. Lines
    // beyond the inner height are dropped.
    for (size_t i = 0; i < lines.size() && static_cast<int>(i) < height - 2; ++i) {
      WriteIn(w, 2, static_cast<int>(i) + 1, Cut(lines[i], static_cast<size_t>(width - 4)),
              attribute);
    }
    curs_set(0);
    for (;;) {
      KeyWord key = ReadFrom(w);
      if (key == kKeyEsc || key == kKeyEnter) break;
    }
    delwin(w);
    // delwin does not repaint what lay beneath. Marking all of stdscr as changed makes the refresh
    // copy the covered cells back.
    touchwin(stdscr);
    wnoutrefresh(stdscr);
    doupdate();
    return true;
  }

  // Runs once, whether called directly or by the destructor. The handlers stay until endwin is
  // done, so a signal during it still gives the terminal back.
  void Close() override {
    if (closed_) return;
    closed_ = true;
    curs_set(1);
    endwin();
    for (int s : kSignals) signal(s, SIG_DFL);
    fflush(stdout);
  }

 private:
  attr_t Attribute(uint8_t attribute) {
    // Without colours, any background other than black is shown as reverse video.
    if (!has_colors()) return (attribute & 0x70) != 0 ? A_REVERSE : A_NORMAL;
    int fore = attribute & 0x0F;
    int back = (attribute >> 4) & 0x07;
    attr_t extra = A_NORMAL;
    // With too few colours or pairs, the bright foregrounds 8 to 15 become their dark partners in
    // bold.
    if (!fullColour_ && fore >= 8) {
      extra = A_BOLD;
      fore -= 8;
    }
    // Pair 0 is fixed to the terminal's default colours, so numbering starts at 1. Attribute 0x1F
    // gives 1 + 16 + 15 = 32 in full colour, else 1 + 8 + 7 = 16 with bold. Each pair is set up at
    // first use.
    short pair = static_cast<short>(fullColour_ ? 1 + back * 16 + fore : 1 + back * 8 + fore);
    if (!pairReady_[pair]) {
      short f = static_cast<short>(kCursesColour[fore & 7] + (fore >= 8 ? 8 : 0));
      init_pair(pair, f, kCursesColour[back]);
      pairReady_[pair] = true;
    }
    return static_cast<attr_t>(COLOR_PAIR(pair)) | extra;
  }

  void WriteIn(WINDOW* w, int x, int y, std::string_view cp437, uint8_t attribute) {
    attr_t a = Attribute(attribute);
    short pair = static_cast<short>(PAIR_NUMBER(a));
    for (size_t i = 0; i < cp437.size(); ++i) {
      wchar_t glyph[2] = {static_cast<wchar_t>(Cp437Glyph(static_cast<unsigned char>(cp437[i]))),
                          0};
      cchar_t cell;
      // setcchar takes the colour pair as its own argument, so the colour bits are masked out of
      // the attributes.
      setcchar(&cell, glyph, a & ~A_COLOR, pair, nullptr);
      mvwadd_wch(w, y, x + static_cast<int>(i), &cell);
    }
  }

  void FrameIn(WINDOW* w, int left, int top, int right, int bottom, uint8_t attribute,
               std::string_view title) {
    // CP437 double-line frame characters.
    const unsigned char kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8, kBottomRight = 0xBC,
                        kHorizontal = 0xCD, kVertical = 0xBA;
    size_t inner = static_cast<size_t>(right - left - 1);
    // Each rule is made in one piece and its corners set in place: the same line built with
    // operator+ trips a false -Wrestrict report of g++ 12 at -O2 and above.
    auto rule = [inner](unsigned char first, unsigned char last) {
      std::string line(inner + 2, static_cast<char>(kHorizontal));
      line.front() = static_cast<char>(first);
      line.back() = static_cast<char>(last);
      return line;
    };
    std::string topLine = rule(kTopLeft, kTopRight);
    // A title wider than the space between the corners is left out. With 18 inner columns, a title
    // of 5 starts 6 columns after the corner.
    if (!title.empty() && title.size() <= inner) {
      size_t at = (inner - title.size()) / 2;
      topLine.replace(1 + at, title.size(), title);
    }
    WriteIn(w, left, top, topLine, attribute);
    std::string side(1, static_cast<char>(kVertical));
    for (int y = top + 1; y < bottom; ++y) {
      WriteIn(w, left, y, side, attribute);
      WriteIn(w, right, y, side, attribute);
    }
    WriteIn(w, left, bottom, rule(kBottomLeft, kBottomRight), attribute);
  }

  KeyWord ReadFrom(WINDOW* w) {
    for (;;) {
      wint_t c = 0;
      // wget_wch also refreshes a changed window first, so earlier writes reach the screen when a
      // key is awaited.
      int kind = wget_wch(w, &c);
      if (kind == ERR) continue;
      if (kind == KEY_CODE_YES) {
        if (c == KEY_RESIZE) continue;
        return FromCurses(static_cast<int>(c));
      }
      return FromCharacter(static_cast<wchar_t>(c));
    }
  }

  SCREEN* screen_;
  bool closed_ = false;
  bool fullColour_ = false;
  bool pairReady_[256] = {};
};

}  // namespace

std::unique_ptr<InstallScreen> OpenInstallScreen(std::string_view farewell, std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "not a terminal";
    return nullptr;
  }
  // The locale must be set before curses starts, for it decides how wide characters are written
  // and read.
  std::setlocale(LC_ALL, "");
  // The modes are saved before newterm and raw() change them; later, the handler would bring back
  // the changed ones.
  gRestore.haveMode = tcgetattr(STDIN_FILENO, &gRestore.mode) == 0;
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    error = "unknown terminal type";
    return nullptr;
  }
  set_term(screen);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(25);
  // start_color sets COLORS and COLOR_PAIRS, which the CursesScreen constructor reads, so it has
  // to come first.
  if (has_colors()) start_color();

  gRestore.sequenceLength = 0;
  AppendCapability("sgr0");
  AppendCapability("cnorm");
  AppendCapability("rmcup");
  std::string line = std::string(farewell) + "\n";
  gRestore.farewellLength = std::min(line.size(), sizeof gRestore.farewell);
  std::memcpy(gRestore.farewell, line.data(), gRestore.farewellLength);
  // The handlers go in only after everything they read from gRestore is filled.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int s : kSignals) sigaction(s, &action, nullptr);
  return std::make_unique<CursesScreen>(screen);
}

// Holds the listed signals back for the lifetime of the object. The earlier mask is saved, so with
// nested holds the inner one leaves them blocked.
SignalHold::SignalHold() {
  sigset_t block;
  sigemptyset(&block);
  for (int s : kSignals) sigaddset(&block, s);
  sigprocmask(SIG_BLOCK, &block, &saved_);
}

// A signal that arrived meanwhile stayed pending and is delivered once the old mask lets it
// through.
SignalHold::~SignalHold() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace solmek
