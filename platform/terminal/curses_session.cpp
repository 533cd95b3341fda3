// The one curses session: the only code that includes curses.
#define NCURSES_WIDECHAR 1
#include "platform/terminal/curses_session.h"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <cwchar>

#include "platform/columns.h"
#include "platform/cp437.h"
#include "platform/terminal/key_decoder.h"
// term.h defines many lower-case macros; it comes last and is used for the capabilities only.
#include <term.h>

namespace solmek {
namespace {

// How long curses waits for the byte after an ESC before taking the ESC as the Esc key alone,
// and how long the decoder waits for the byte of an Alt combination or a sequence. A
// terminal sends Alt combinations and cursor keys as one write, so a short wait suffices.
constexpr int kEscDelayMs = 25;
constexpr int kAltFollowMs = 75;

// The PC colour numbers are blue-green-red; curses numbers are red-green-blue.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

WINDOW* Win(void* window) { return static_cast<WINDOW*>(window); }

void AppendCap(std::string& out, const char* name) {
  char* value = tigetstr(name);
  if (value != nullptr && value != reinterpret_cast<char*>(-1)) out += value;
}

bool HasCap(const char* name) {
  char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<char*>(-1) && *value != '\0';
}

// The glyphs need a UTF-8 character type; a terminal run in the C locale gets C.UTF-8.
void UseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

void PutGlyph(WINDOW* w, unsigned char byte, CellStyle style) {
  wchar_t glyph[2] = {static_cast<wchar_t>(Cp437Glyph(byte)), L'\0'};
  cchar_t cell;
  setcchar(&cell, glyph, static_cast<attr_t>(style.attributes), style.pair, nullptr);
  wadd_wch(w, &cell);
}

void PutTextAt(WINDOW* w, int row, int column, std::string_view cp437, CellStyle style) {
  for (size_t i = 0; i < cp437.size(); ++i) {
    // A cell outside the window is left out.
    if (wmove(w, row, column + static_cast<int>(i)) == OK) {
      PutGlyph(w, static_cast<unsigned char>(cp437[i]), style);
    }
  }
}

// Cells of UTF-8 text: each character of one or two columns starts a cell, and the
// zero-width characters after it (combining marks) join that cell.
void PutUtf8TextAt(WINDOW* w, int row, int column, std::string_view utf8, CellStyle style) {
  if (wmove(w, row, column) != OK) return;
  std::wstring cell;
  auto flush = [&] {
    if (cell.empty()) return;
    cchar_t c;
    setcchar(&c, cell.c_str(), static_cast<attr_t>(style.attributes), style.pair, nullptr);
    wadd_wch(w, &c);
    cell.clear();
  };
  std::mbstate_t state{};
  size_t i = 0;
  while (i < utf8.size()) {
    wchar_t wc = 0;
    size_t n = std::mbrtowc(&wc, utf8.data() + i, utf8.size() - i, &state);
    if (n == 0 || n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) {
      state = std::mbstate_t{};
      wc = L'?';
      n = 1;
    }
    i += n;
    bool joins = wcwidth(wc) == 0 && !cell.empty() && cell.size() + 1 < CCHARW_MAX;
    if (!joins) {
      flush();
      // A mark with nothing before it stands on a blank.
      if (wcwidth(wc) == 0) cell = L" ";
    }
    cell += wc;
  }
  flush();
}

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

// The keys of a curses window: curses decodes the sequences of the terminal's description,
// the decoder the rest.
class CursesKeys final : public KeySource {
 public:
  explicit CursesKeys(WINDOW* window) : window_(window) {}

  Unit First() override { return Read(true); }

  Unit Following() override {
    wtimeout(window_, kAltFollowMs);
    Unit unit = Read(false);
    wtimeout(window_, -1);
    return unit;
  }

  void PutBack(char32_t c) override { unget_wch(static_cast<wchar_t>(c)); }

 private:
  // Without a time limit curses gives up waiting only when reading the terminal gave end of
  // file or an error (the terminal is gone), or when a signal broke the wait.
  Unit Read(bool waiting) {
    wint_t c = 0;
    errno = 0;
    int result = wget_wch(window_, &c);
    if (result == ERR) {
      if (waiting && errno != EINTR) return {Unit::Kind::kEnded, 0, {}};
      return {};
    }
    if (result == KEY_CODE_YES) {
      if (c == KEY_RESIZE || c == KEY_MOUSE) return {};
      return {Unit::Kind::kKey, 0, CursesFunctionKey(static_cast<int>(c))};
    }
    return {Unit::Kind::kCharacter, static_cast<char32_t>(c), {}};
  }

  WINDOW* window_;
};

TypedKey ReadTypedKeyFrom(WINDOW* window) {
  CursesKeys keys(window);
  for (;;) {
    if (std::optional<TypedKey> key = DecodeTypedKey(keys)) return *key;
  }
}

KeyWord ReadKeyFrom(WINDOW* window) { return ReadTypedKeyFrom(window).key; }

}  // namespace

std::unique_ptr<CursesSession> CursesSession::Start(const Modes& modes) {
  UseUtf8Locale();
  set_escdelay(kEscDelayMs);
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return nullptr;
  set_term(screen);
  if (modes.rawKeys) {
    raw();
  } else {
    cbreak();
  }
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  if (modes.scrolling) {
    scrollok(stdscr, TRUE);
    idlok(stdscr, TRUE);
  }
  if (has_colors()) {
    start_color();
    use_default_colors();
  }
  return std::unique_ptr<CursesSession>(new CursesSession(screen));
}

CursesSession::~CursesSession() { End(); }

void CursesSession::End() {
  if (screen_ == nullptr) return;
  curs_set(1);
  endwin();
  delscreen(static_cast<SCREEN*>(screen_));
  screen_ = nullptr;
}

int CursesSession::Rows() const { return LINES; }
int CursesSession::Columns() const { return COLS; }
bool CursesSession::HasAlternateScreen() const { return HasCap("rmcup"); }

std::string CursesSession::RestoreBytes() const {
  std::string out;
  AppendCap(out, "sgr0");
  AppendCap(out, "cnorm");
  AppendCap(out, "rmkx");
  if (HasCap("rmcup")) {
    AppendCap(out, "rmcup");
  } else {
    AppendCap(out, "clear");
  }
  return out;
}

bool CursesSession::HasColours() const { return has_colors(); }

CellStyle CursesSession::Colours(uint8_t fore, uint8_t back) {
  fore &= 15;
  back &= 7;
  bool bright = (fore & 8) != 0;
  short f = kCursesColour[fore & 7];
  if (bright && COLORS >= 16) f = static_cast<short>(f + 8);
  short b = kCursesColour[back];
  CellStyle style;
  style.attributes = bright && COLORS < 16 ? A_BOLD : A_NORMAL;
  int index = f * 8 + b;
  if (pairs_[index] == 0 && nextPair_ < COLOR_PAIRS) {
    init_pair(static_cast<short>(nextPair_), f, b);
    pairs_[index] = static_cast<short>(nextPair_++);
  }
  style.pair = pairs_[index];
  return style;
}

CellStyle CursesSession::Normal() { return {A_NORMAL, 0}; }
CellStyle CursesSession::Reverse() { return {A_REVERSE, 0}; }

void CursesSession::Move(int row, int column) { wmove(stdscr, row, column); }
int CursesSession::CursorRow() const { return getcury(stdscr); }
int CursesSession::CursorColumn() const { return getcurx(stdscr); }
void CursesSession::Put(unsigned char cp437, CellStyle style) { PutGlyph(stdscr, cp437, style); }

void CursesSession::PutCluster(std::string_view utf8, CellStyle style) {
  // A cell holds a spacing character and up to CCHARW_MAX - 1 marks; more marks are left out.
  wchar_t glyph[CCHARW_MAX + 1] = {};
  size_t count = 0;
  for (size_t at = 0; at < utf8.size() && count < CCHARW_MAX;) {
    int32_t c = NextCodePoint(utf8, at);
    glyph[count++] = static_cast<wchar_t>(c < 0 ? '?' : c);
  }
  if (count == 0) return;
  cchar_t cell;
  setcchar(&cell, glyph, static_cast<attr_t>(style.attributes), style.pair, nullptr);
  wadd_wch(stdscr, &cell);
}

void CursesSession::PutAt(int row, int column, std::string_view cp437, CellStyle style) {
  PutTextAt(stdscr, row, column, cp437, style);
}

void CursesSession::PutUtf8At(int row, int column, std::string_view utf8, CellStyle style) {
  PutUtf8TextAt(stdscr, row, column, utf8, style);
}

void CursesSession::ClearToLineEnd() { wclrtoeol(stdscr); }
void CursesSession::Erase() { werase(stdscr); }
void CursesSession::ScrollUp() { wscrl(stdscr, 1); }
void CursesSession::SetScrollRegion(int top, int bottom) { wsetscrreg(stdscr, top, bottom); }

void CursesSession::SetBackground(CellStyle style) {
  cchar_t blank;
  wchar_t text[2] = {L' ', L'\0'};
  setcchar(&blank, text, A_NORMAL, style.pair, nullptr);
  wbkgrndset(stdscr, &blank);
}

void CursesSession::ResetBackground() {
  wbkgdset(stdscr, ' ');
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
}

void CursesSession::ShowCursor(bool shown) { curs_set(shown ? 1 : 0); }
void CursesSession::Refresh() { wrefresh(stdscr); }
void CursesSession::Beep() { beep(); }
void CursesSession::Resize(int height, int width) { resize_term(height, width); }
KeyWord CursesSession::ReadKey() { return ReadKeyFrom(stdscr); }
TypedKey CursesSession::ReadTypedKey() { return ReadTypedKeyFrom(stdscr); }

std::unique_ptr<CursesSession::Popup> CursesSession::OpenPopup(int top, int left, int height,
                                                               int width) {
  if (height < 1 || width < 1 || top + height > LINES || left + width > COLS) return nullptr;
  WINDOW* w = newwin(height, width, top, left);
  if (w == nullptr) return nullptr;
  // What changed under the window (a status line) shows together with it.
  wnoutrefresh(stdscr);
  keypad(w, TRUE);
  return std::unique_ptr<Popup>(new Popup(w));
}

CursesSession::Popup::~Popup() {
  delwin(Win(window_));
  touchwin(stdscr);
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesSession::Popup::PutAt(int row, int column, std::string_view cp437, CellStyle style) {
  PutTextAt(Win(window_), row, column, cp437, style);
}

KeyWord CursesSession::Popup::ReadKey() { return ReadKeyFrom(Win(window_)); }

bool TerminalCanPlaceCursor() {
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return false;
  bool usable = tigetstr("cup") != nullptr && tigetstr("cup") != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return usable;
}

}  // namespace solmek
