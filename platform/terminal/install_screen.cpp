// The installer's screen on the curses session.
#include "platform/terminal/install_screen.h"

#include <unistd.h>

#include <clocale>

#include "platform/terminal/curses_session.h"
#include "platform/text.h"

namespace solmek {
namespace {

// CP437 double-line frame characters.
constexpr char kTopLeft = static_cast<char>(0xC9);
constexpr char kTopRight = static_cast<char>(0xBB);
constexpr char kBottomLeft = static_cast<char>(0xC8);
constexpr char kBottomRight = static_cast<char>(0xBC);
constexpr char kHorizontal = static_cast<char>(0xCD);
constexpr char kVertical = static_cast<char>(0xBA);

// Callers count rows and columns from 1 and the session from 0, so each position passed in is
// lowered by one on its way. The screen owns the session; after Close() the pointer is null, and
// the drawing and key methods, which use it unchecked, must not be called.
class CursesScreen final : public InstallScreen {
 public:
  explicit CursesScreen(std::unique_ptr<CursesSession> session) : session_(std::move(session)) {}
  ~CursesScreen() override { Close(); }

  void WriteAt(int column, int row, std::string_view cp437, uint8_t attribute) override {
    session_->PutAt(row - 1, column - 1, cp437, Style(attribute));
  }

  void WriteTextAt(int column, int row, std::string_view utf8, uint8_t attribute) override {
    session_->PutUtf8At(row - 1, column - 1, utf8, Style(attribute));
  }

  void PlaceCursor(int column, int row) override {
    session_->Move(row - 1, column - 1);
    session_->ShowCursor(true);
  }

  KeyWord ReadKey() override { return session_->ReadKey(); }
  TypedKey ReadTypedKey() override { return session_->ReadTypedKey(); }

  void Beep() override { session_->Beep(); }

  void Fill(uint8_t attribute) override {
    // One row of blanks serves for every row, and the loop already counts from 0, so nothing is
    // subtracted here.
    std::string blanks(static_cast<size_t>(session_->Columns()), ' ');
    for (int row = 0; row < session_->Rows(); ++row) {
      session_->PutAt(row, 0, blanks, Style(attribute));
    }
  }

  void DrawFrame(int left, int top, int right, int bottom, uint8_t attribute,
                 std::string_view title) override {
    auto put = [this](int row, int column, std::string_view text, CellStyle style) {
      session_->PutAt(row, column, text, style);
    };
    Frame(put, left - 1, top - 1, right - 1, bottom - 1, Style(attribute), title);
  }

  bool ShowWindow(int left, int top, int right, int bottom, uint8_t attribute,
                  std::string_view title, const std::vector<std::string>& lines) override {
    // Both corners belong to the window: top 5 and bottom 7 give height 3, which is two rules with
    // one line between them.
    int height = bottom - top + 1;
    int width = right - left + 1;
    if (height < 3 || width < 3 || bottom > session_->Rows() || right > session_->Columns()) {
      return false;
    }
    std::unique_ptr<CursesSession::Popup> popup =
        session_->OpenPopup(top - 1, left - 1, height, width);
    if (!popup) return false;
    CellStyle style = Style(attribute);
    // Positions here are relative to the popup's own corner, so the frame below starts at 0, 0.
    auto put = [&popup](int row, int column, std::string_view text, CellStyle s) {
      popup->PutAt(row, column, text, s);
    };
    std::string blanks(static_cast<size_t>(width), ' ');
    for (int r = 0; r < height; ++r) put(r, 0, blanks, style);
    Frame(put, 0, 0, width - 1, height - 1, style, title);
    // The two rules take a row each, so a window of height 5 shows three lines and drops the rest.
    for (size_t i = 0; i < lines.size() && static_cast<int>(i) < height - 2; ++i) {
      put(static_cast<int>(i) + 1, 2, Cut(lines[i], static_cast<size_t>(width - 4)), style);
    }
    session_->ShowCursor(false);
    // Other keys are swallowed. The end of input must also end the wait, since no Esc or Enter can
    // follow it.
    for (;;) {
      KeyWord key = popup->ReadKey();
      if (key == kKeyEsc || key == kKeyEnter || key == kKeyInputEnded) break;
    }
    return true;
  }

  // May be called repeatedly: the destructor calls it again after an explicit close. The session
  // ends before the signals are released, so they are still caught while the terminal is being put
  // back.
  void Close() override {
    if (!session_) return;
    session_.reset();
    ReleaseEndSignals();
    fflush(stdout);
  }

 private:
  // A PC attribute (background * 16 + text colour); without colours, a coloured background
  // shows as reverse video.
  CellStyle Style(uint8_t attribute) {
    // With colours, 0x1E gives text 14 on background 1; without them its background bits make it
    // reverse, while 0x0F stays normal. The top bit is masked off, so 0x9E looks like 0x1E.
    if (!session_->HasColours()) {
      return (attribute & 0x70) != 0 ? CursesSession::Reverse() : CursesSession::Normal();
    }
    return session_->Colours(attribute & 0x0F, (attribute >> 4) & 0x07);
  }

  // Draws through the given put, so one routine serves both the whole screen and a popup. The
  // corners count from 0 and are inclusive, and right must be greater than left, or the unsigned
  // inner width wraps.
  template <typename Put>
  static void Frame(Put put, int left, int top, int right, int bottom, CellStyle style,
                    std::string_view title) {
    size_t inner = static_cast<size_t>(right - left - 1);
    // Each rule is made in one piece and its corners set in place: the same line built with
    // operator+ trips a false -Wrestrict report of g++ 12 at -O2 and above.
    auto rule = [inner](char first, char last) {
      std::string line(inner + 2, kHorizontal);
      line.front() = first;
      line.back() = last;
      return line;
    };
    std::string topLine = rule(kTopLeft, kTopRight);
    if (!title.empty() && title.size() <= inner) {
      // With 8 inner cells and a 5-character title, at is 1: one rule character remains on the
      // left and two on the right. A title wider than the inside is left out.
      size_t at = (inner - title.size()) / 2;
      topLine.replace(1 + at, title.size(), title);
    }
    put(top, left, topLine, style);
    std::string side(1, kVertical);
    for (int y = top + 1; y < bottom; ++y) {
      put(y, left, side, style);
      put(y, right, side, style);
    }
    put(bottom, left, rule(kBottomLeft, kBottomRight), style);
  }

  std::unique_ptr<CursesSession> session_;
};

}  // namespace

std::unique_ptr<InstallScreen> OpenInstallScreen(std::string_view farewell, std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "not a terminal";
    return nullptr;
  }
  // Curses takes its character handling from the locale, so this has to precede the session's
  // start.
  std::setlocale(LC_ALL, "");
  // Caught before curses starts, so that the modes saved are the shell's; the installer
  // catches its signals also where the parent ignores them.
  CatchEndSignals({.evenIgnored = true, .farewell = farewell});
  std::unique_ptr<CursesSession> session = CursesSession::Start({.rawKeys = true});
  if (!session) {
    // The signals were caught before the start was tried, so a failed start has to undo that
    // itself; no screen exists whose Close() would.
    ReleaseEndSignals();
    error = "unknown terminal type";
    return nullptr;
  }
  SetRestoreBytes(session->RestoreBytes());
  return std::make_unique<CursesScreen>(std::move(session));
}

}  // namespace solmek
