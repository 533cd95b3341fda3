// The terminal for plain streams, used when the output is not a screen.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "platform/key_words.h"
#include "platform/terminal.h"

namespace solmek {

void Terminal::WriteLine(std::string_view cp437) {
  Write(cp437);
  Write("\r\n");
}

namespace {

// CP437 text as UTF-8 lines: CR LF and CR alone end a line, other bytes show as glyphs.
std::string PlainLines(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += '\n';
    } else if (c == '\n') {
      out += '\n';
    } else if (c == '\f') {
      // A page break has no glyph on a plain stream.
    } else {
      AppendUtf8(out, Cp437Glyph(c));
    }
  }
  return out;
}

// One key from a terminal on standard input, in raw mode; Esc alone gives Esc, Esc followed
// by p gives Alt-P.
KeyWord ReadOneKey() {
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return kKeyEnter;
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  unsigned char c = 0;
  KeyWord key = kKeyEnter;
  if (read(STDIN_FILENO, &c, 1) == 1) {
    if (c == 0x1B) {
      raw.c_cc[VMIN] = 0;
      raw.c_cc[VTIME] = 1;
      tcsetattr(STDIN_FILENO, TCSANOW, &raw);
      unsigned char next = 0;
      key = kKeyEsc;
      if (read(STDIN_FILENO, &next, 1) == 1) {
        KeyWord alt = AltKeyWord(next);
        if (alt != kKeyUnknown) key = alt;
      }
    } else if (c < 0x80) {
      key = CharKeyWord(c);
    } else {
      key = kKeyUnknown;
    }
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return key;
}

class PlainTerminal final : public Terminal {
 public:
  // Console text shares standard output only with someone at the keyboard: when no key can
  // be read (cron, scripts, </dev/null), warnings and their prompts belong on standard error.
  PlainTerminal()
      : console_(isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) ? stdout : stderr) {}

  void Write(std::string_view cp437) override {
    std::string s = PlainLines(cp437);
    fwrite(s.data(), 1, s.size(), console_);
    fflush(console_);
  }

  KeyWord Prompt(std::string_view text) override {
    Write(text);
    // Only a terminal on both sides waits: with the output in a pipe (solmek /W | less) the
    // keyboard belongs to the reader of the pipe.
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return kKeyEnter;
    KeyWord key = ReadOneKey();
    return key;
  }

  void WriteReport(std::string_view cp437) override {
    std::string s = PlainLines(cp437);
    fwrite(s.data(), 1, s.size(), stdout);
  }

  bool Interactive() const override { return false; }
  int Rows() const override { return 25; }
  void SetWindow(int, int) override {}
  void ClearWindow() override {}
  void SetColors(ColourNumber, ColourNumber) override {}
  void GotoXY(int, int) override {}
  void Tone(int, int) override {}
  void MaximizeRows() override {}
  void Restore() override { fflush(stdout); }

 private:
  FILE* console_;
};

}  // namespace

std::unique_ptr<Terminal> MakePlainTerminal() { return std::make_unique<PlainTerminal>(); }

}  // namespace solmek
