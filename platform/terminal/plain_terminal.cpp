// The terminal for plain streams: console lines on the normal screen or standard error, and
// key prompts read from a terminal without taking the screen over.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal/end_signals.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal.h"

namespace solmek {

void Terminal::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

namespace {

// Text as UTF-8 lines: CR LF, CR alone and LF end a line. Console text keeps its UTF-8
// characters and shows control characters and stray bytes as their CP437 glyphs, so that
// nothing in a message (a file name, a parameter) acts on the terminal. In report text (UTF-8,
// see Terminal::WriteReport) a form feed has no glyph and is left out.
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
      // The run up to the next line end (or page break) as it shows: report text as UTF-8,
      // console text as UTF-8 with every other byte as its CP437 glyph.
      size_t end = text.find_first_of(report ? "\r\n\f" : "\r\n", i);
      if (end == std::string_view::npos) end = text.size();
      std::string_view run = text.substr(i, end - i);
      out += report ? ShowControlGlyphs(run) : ConsoleGlyphs(run);
      i = end - 1;
    }
  }
  return out;
}

// The keys of a terminal on standard input in raw mode: a UTF-8 character as one unit, the
// bytes after an ESC one by one, each within a tenth of a second.
class RawKeys final : public KeySource {
 public:
  explicit RawKeys(termios& raw) : raw_(raw) {}

  // In raw mode a read waits for a byte; end of file or an error means the terminal is gone.
  Unit First() override {
    unsigned char c = 0;
    ssize_t n = 0;
    do {
      n = read(STDIN_FILENO, &c, 1);
    } while (n < 0 && errno == EINTR);
    if (n != 1) return {Unit::Kind::kEnded, 0, {}};
    if (c < 0x80) return {Unit::Kind::kCharacter, c, {}};
    // A UTF-8 character: its lead byte says how many bytes follow.
    int more = c >= 0xF0 ? 3 : (c >= 0xE0 ? 2 : (c >= 0xC0 ? 1 : 0));
    char32_t code = more == 3 ? (c & 0x07) : (more == 2 ? (c & 0x0F) : (c & 0x1F));
    bool whole = more > 0;
    for (int i = 0; i < more; ++i) {
      unsigned char next = 0;
      if (!ReadFollowing(next) || (next & 0xC0) != 0x80) {
        whole = false;
        break;
      }
      code = (code << 6) | (next & 0x3F);
    }
    if (!whole) return {Unit::Kind::kKey, 0, kKeyUnknown};
    return {Unit::Kind::kCharacter, code, {}};
  }

  Unit Following() override {
    unsigned char c = 0;
    if (!ReadFollowing(c)) return {};
    return {Unit::Kind::kCharacter, c, {}};
  }

  // A prompt reads one key; a character after an Esc that makes no Alt combination is
  // dropped with it.
  void PutBack(char32_t) override {}

 private:
  bool ReadFollowing(unsigned char& c) {
    raw_.c_cc[VMIN] = 0;
    raw_.c_cc[VTIME] = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw_);
    return read(STDIN_FILENO, &c, 1) == 1;
  }

  termios& raw_;
};

// One key from a terminal on standard input, in raw mode, through the decoder of the full
// screen. All the bytes of a key are read with it, so that none of them answers the next
// prompt; a sequence the table does not know answers as kKeyUnknown.
KeyWord ReadOneKey() {
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return kKeyInputEnded;
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  RawKeys keys(raw);
  KeyWord key = DecodeKey(keys).value_or(kKeyUnknown);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return key;
}

class PlainTerminal final : public Terminal {
 public:
  // Console text shares standard output only with someone at the keyboard: when no key can
  // be read (cron, scripts, </dev/null), warnings and their prompts belong on standard error.
  PlainTerminal() : console_(isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) ? stdout : stderr) {}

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

  void WriteReport(std::string_view text) override {
    std::string s = PlainLines(text, true);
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
