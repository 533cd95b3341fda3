// The terminal for plain streams: console lines on the normal screen or standard error, and
// key prompts read from a terminal without taking the screen over.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "platform/end_signals.h"
#include "platform/key_words.h"
#include "platform/terminal.h"

namespace solmek {

void Terminal::WriteLine(std::string_view cp437) {
  Write(cp437);
  Write("\r\n");
}

namespace {

// CP437 text as UTF-8 lines: CR LF, CR alone and LF end a line; every other byte shows as its
// glyph, so that nothing in a message (a file name, a parameter) acts on the terminal. In
// report text a form feed has no glyph and is left out.
std::string PlainLines(std::string_view text, bool report) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += '\n';
    } else if (c == '\n') {
      out += '\n';
    } else if (c == '\f' && report) {
      // A page break has no glyph on a plain stream.
    } else {
      AppendUtf8(out, Cp437Glyph(c));
    }
  }
  return out;
}

// Reads one byte within `tenths` tenths of a second (0: only what is there already).
bool ReadFollowing(termios& raw, int tenths, unsigned char& c) {
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = static_cast<cc_t>(tenths);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  return read(STDIN_FILENO, &c, 1) == 1;
}

// One key from a terminal on standard input, in raw mode, as the full screen reads it: Esc
// alone is Esc, Esc and a letter or digit is Alt with it, cursor and function keys give
// their PC words, a UTF-8 character its CP437 key word. All the bytes of a key are read
// with it, so that none of them answers the next prompt.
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
    unsigned char next = 0;
    if (c == 0x1B) {
      key = kKeyEsc;
      if (ReadFollowing(raw, 1, next)) {
        if (next == '[' || next == 'O') {
          std::string sequence(1, static_cast<char>(next));
          while (ReadFollowing(raw, 1, next)) {
            sequence += static_cast<char>(next);
            if (next >= 0x40 && next <= 0x7E) break;
          }
          key = SequenceKeyWord(sequence);
        } else {
          KeyWord alt = AltKeyWord(next);
          key = alt != kKeyUnknown ? alt : kKeyEsc;
        }
      }
    } else if (c < 0x80) {
      key = CharKeyWord(c);
    } else {
      // A UTF-8 character: its lead byte says how many bytes follow.
      int more = c >= 0xF0 ? 3 : (c >= 0xE0 ? 2 : (c >= 0xC0 ? 1 : 0));
      char32_t code = more == 3 ? (c & 0x07) : (more == 2 ? (c & 0x0F) : (c & 0x1F));
      bool whole = more > 0;
      for (int i = 0; i < more; ++i) {
        if (!ReadFollowing(raw, 1, next) || (next & 0xC0) != 0x80) {
          whole = false;
          break;
        }
        code = (code << 6) | (next & 0x3F);
      }
      key = whole ? CharKeyWord(code) : kKeyUnknown;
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

  void Write(std::string_view cp437) override { Put(console_, cp437); }

  // With a terminal on both sides the prompt waits for a key, and the next line starts in
  // column 1 below it. Otherwise the prompt is a line of its own on standard error and
  // nothing waits: with standard input not a terminal nobody can press a key, and with the
  // output in a pipe (solmek /W | less) the keyboard belongs to the reader of the pipe.
  KeyWord Prompt(std::string_view text) override {
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
      Put(stderr, text);
      Put(stderr, "\n");
      return kKeyEnter;
    }
    Write(text);
    CatchEndSignals();
    KeyWord key = ReadOneKey();
    Write("\r\n");
    return key;
  }

  void WriteReport(std::string_view cp437) override {
    std::string s = PlainLines(cp437, true);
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
  static void Put(FILE* to, std::string_view cp437) {
    // Report lines written before stay ahead of the console line.
    if (to != stdout) fflush(stdout);
    std::string s = PlainLines(cp437, false);
    fwrite(s.data(), 1, s.size(), to);
    fflush(to);
  }

  FILE* console_;
};

}  // namespace

std::unique_ptr<Terminal> MakePlainTerminal() { return std::make_unique<PlainTerminal>(); }

}  // namespace solmek
