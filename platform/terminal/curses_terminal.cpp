// The report program's full screen: a scrolling text window, the PC's 16 colours, every byte
// as its CP437 glyph, key words, and the screen given back on every way out.
#include "platform/terminal/curses_terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "platform/columns.h"
#include "platform/cp437.h"
#include "platform/terminal/curses_session.h"
#include "platform/terminal/end_signals.h"

namespace solmek {
namespace {

// How long to wait for the terminal to take up a size asked for with /V.
constexpr int kResizeWaitMs = 500;
// The size asked for with /V: the 50 rows of the PC's 8x8 font, 80 columns.
constexpr int kMaxRows = 50;
constexpr int kMaxColumns = 80;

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

void Sleep(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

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
    session_->Refresh();
  }

  KeyWord Prompt(std::string_view text) override {
    if (state_ != State::kActive) {
      KeyWord key = plain_->Prompt(text);
      Log(text);
      Log("\r\n");
      return key;
    }
    session_->ShowCursor(false);
    Put(text);
    session_->Refresh();
    KeyWord key = session_->ReadKey();
    session_->ShowCursor(true);
    session_->Refresh();
    return key;
  }

  void WriteReport(std::string_view text) override {
    if (!Start()) return plain_->WriteReport(text);
    PutText(text);
    session_->Refresh();
  }

  bool Interactive() const override {
    return state_ == State::kNotStarted || state_ == State::kActive;
  }

  int Rows() const override {
    if (state_ == State::kActive) return session_->Rows();
    int height = 0;
    int width = 0;
    if (state_ == State::kNotStarted && WindowSize(height, width)) return height;
    return plain_->Rows();
  }

  int Columns() const override {
    if (state_ == State::kActive) return session_->Columns();
    int height = 0;
    int width = 0;
    if (state_ == State::kNotStarted && WindowSize(height, width)) return width;
    return plain_->Columns();
  }

  void SetWindow(int top, int bottom) override {
    if (!Start()) return;
    top_ = Clamp(top, 1, session_->Rows());
    bottom_ = Clamp(bottom, top_, session_->Rows());
    session_->SetScrollRegion(top_ - 1, bottom_ - 1);
    session_->Move(top_ - 1, 0);
  }

  void ClearWindow() override {
    if (!Start()) return;
    for (int row = top_; row <= bottom_; ++row) {
      session_->Move(row - 1, 0);
      session_->ClearToLineEnd();
    }
    session_->Move(top_ - 1, 0);
    session_->Refresh();
  }

  void SetColors(ColourNumber fore, ColourNumber back) override {
    if (!Start() || !session_->HasColours()) return;
    style_ = session_->Colours(fore, back);
    session_->SetBackground(style_);
  }

  void GotoXY(int column, int row) override {
    if (!Start()) return;
    int y = Clamp(top_ - 1 + row - 1, top_ - 1, bottom_ - 1);
    session_->Move(y, Clamp(column - 1, 0, session_->Columns() - 1));
  }

  void Tone(int, int milliseconds) override {
    if (!Start()) return;
    // A terminal has one sound, its bell; the pause keeps the tone's length.
    session_->Beep();
    Sleep(milliseconds);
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
      Sleep(10);
      int h = 0;
      int w = 0;
      if (WindowSize(h, w) && (h != height || w != width)) break;
    }
    if (state_ != State::kActive) return;
    WindowSize(height, width);
    if (height != session_->Rows() || width != session_->Columns()) {
      session_->Resize(height, width);
    }
    top_ = 1;
    bottom_ = session_->Rows();
    session_->SetScrollRegion(0, session_->Rows() - 1);
    session_->Erase();
    session_->Move(0, 0);
    session_->Refresh();
  }

  void Restore() override {
    if (state_ == State::kActive) {
      // The handler must not write the bytes of a screen that is being given back.
      SetRestoreBytes(sizeAsked_ ? SizeRequest(startRows_, startColumns_) : "");
      session_->ResetBackground();
      // Without an alternate screen to leave, the pages are cleared away and the console
      // lines of the run are written again, so that they stay as on any other terminal.
      bool replay = !session_->HasAlternateScreen();
      if (replay) {
        session_->Erase();
        session_->Refresh();
      }
      session_.reset();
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
    // Caught before curses starts, so that curses keeps its hands off these signals.
    CatchEndSignals();
    session_ = CursesSession::Start({.rawKeys = false, .scrolling = true});
    if (!session_) {
      state_ = State::kPlain;
      return false;
    }
    state_ = State::kActive;
    top_ = 1;
    bottom_ = session_->Rows();
    session_->SetScrollRegion(0, session_->Rows() - 1);
    ArmSignalRestore();
    return true;
  }

  // Prepares the bytes that give the terminal back from a signal handler: the session's,
  // and the size of the start.
  void ArmSignalRestore() {
    std::string out = session_->RestoreBytes();
    if (sizeAsked_) out += SizeRequest(startRows_, startColumns_);
    SetRestoreBytes(out);
  }

  // Text at the cursor: CR to column 1, LF one row down (scrolling the window at its bottom),
  // every other byte as its glyph in the current colours.
  void Put(std::string_view text) {
    for (char ch : text) {
      unsigned char byte = static_cast<unsigned char>(ch);
      int y = session_->CursorRow();
      int x = session_->CursorColumn();
      if (byte == '\r') {
        session_->Move(y, 0);
      } else if (byte == '\n') {
        if (y >= bottom_ - 1) {
          session_->ScrollUp();
        } else {
          session_->Move(y + 1, x);
        }
      } else {
        session_->Put(byte, style_);
      }
    }
  }

  // Report text at the cursor: CR and LF as in Put, each grapheme cluster of the UTF-8 text
  // in one cell of its width (control characters as their CP437 glyphs).
  void PutText(std::string_view text) {
    size_t from = 0;
    for (size_t at = 0; at <= text.size(); ++at) {
      if (at < text.size() && text[at] != '\r' && text[at] != '\n') continue;
      for (size_t i = from; i < at;) {
        size_t length = ClusterLength(text, i);
        session_->PutCluster(ShowControlGlyphs(text.substr(i, length)), style_);
        i += length;
      }
      if (at < text.size()) Put(text.substr(at, 1));
      from = at + 1;
    }
  }

  std::unique_ptr<Terminal> plain_;
  State state_ = State::kNotStarted;
  std::unique_ptr<CursesSession> session_;
  int top_ = 1;
  int bottom_ = 25;
  int startRows_ = 25;
  int startColumns_ = 80;
  bool sizeAsked_ = false;
  std::string consoleLog_;
  CellStyle style_;
};

}  // namespace

std::unique_ptr<Terminal> MakeCursesTerminal() { return std::make_unique<CursesTerminal>(); }

std::unique_ptr<Terminal> OpenTerminal() {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) return MakePlainTerminal();
  // A terminal without a description (TERM unset, unknown or "dumb") gets plain lines too.
  if (!TerminalCanPlaceCursor()) return MakePlainTerminal();
  return MakeCursesTerminal();
}

}  // namespace solmek
