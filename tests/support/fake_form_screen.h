// A form screen for tests: an 80x25 grid of characters and attributes, and keys from a
// script. Beside the CP437 bytes it keeps what each cell shows in UTF-8, as a terminal
// does: a grapheme cluster takes the cells of its columns (a wide one its cell and the
// next). Running out of keys presses Esc, so that a test never hangs.
#pragma once

#include <utf8proc.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/columns.h"
#include "platform/cp437.h"
#include "platform/terminal/entry_form.h"

namespace solmek::testing {

class FakeFormScreen : public FormScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  FakeFormScreen()
      : text_(kRows, std::string(kColumns, ' ')),
        attributes_(kRows, std::vector<uint8_t>(kColumns, 0)),
        cells_(kRows, std::vector<std::string>(kColumns, " ")) {}

  void WriteAt(int column, int row, std::string_view cp437, uint8_t attribute) override {
    ++writes_;
    for (size_t i = 0; i < cp437.size(); ++i) {
      int c = column - 1 + static_cast<int>(i);
      if (row < 1 || row > kRows || c < 0 || c >= kColumns) continue;
      text_[static_cast<size_t>(row - 1)][static_cast<size_t>(c)] = cp437[i];
      attributes_[static_cast<size_t>(row - 1)][static_cast<size_t>(c)] = attribute;
      cells_[static_cast<size_t>(row - 1)][static_cast<size_t>(c)] =
          Utf8(Cp437Glyph(static_cast<unsigned char>(cp437[i])));
    }
  }
  void WriteTextAt(int column, int row, std::string_view utf8, uint8_t attribute) override {
    ++writes_;
    ++textWrites_;
    // Each cluster takes the cells of its columns (by the pages' rule), its text in the
    // first of them; a combining mark alone at the start joins nothing and takes none.
    int c = column - 1;
    for (const Cluster& cluster : Clusters(utf8)) {
      std::string_view piece = utf8.substr(cluster.start, cluster.length);
      size_t at = 0;
      int32_t first = NextCodePoint(piece, at);
      std::string shown = first < 0 ? std::string("?") : std::string(piece);
      if (row < 1 || row > kRows) continue;
      for (int k = 0; k < static_cast<int>(cluster.columns); ++k) {
        if (c + k < 0 || c + k >= kColumns) continue;
        cells_[static_cast<size_t>(row - 1)][static_cast<size_t>(c + k)] = k == 0 ? shown : "";
        attributes_[static_cast<size_t>(row - 1)][static_cast<size_t>(c + k)] = attribute;
        text_[static_cast<size_t>(row - 1)][static_cast<size_t>(c + k)] =
            k == 0 && first >= 0 && first < 0x80 ? static_cast<char>(first) : '?';
      }
      c += static_cast<int>(cluster.columns);
    }
  }
  void PlaceCursor(int column, int row) override {
    cursorColumn_ = column;
    cursorRow_ = row;
  }
  KeyWord ReadKey() override { return ReadTypedKey().key; }
  TypedKey ReadTypedKey() override {
    if (keys_.empty()) return {kKeyEsc};
    TypedKey k = keys_.front();
    keys_.pop_front();
    return k;
  }
  void Beep() override { ++beeps_; }

  /// Queues keys; characters of `text` as typed characters.
  void Keys(std::initializer_list<KeyWord> keys) {
    for (KeyWord k : keys) keys_.push_back({k});
  }
  void Type(std::string_view text) {
    for (char c : text) keys_.push_back({CharacterKey(static_cast<unsigned char>(c))});
  }
  /// Characters of UTF-8 `text` as a terminal's keyboard types them: their key words (none
  /// for a character CP437 lacks) with the characters.
  void TypeUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
      utf8proc_int32_t code = -1;
      utf8proc_ssize_t n =
          utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i),
                           static_cast<utf8proc_ssize_t>(text.size() - i), &code);
      if (n <= 0) return;
      auto c = static_cast<char32_t>(code);
      keys_.push_back({CharKeyWord(c), c});
      i += static_cast<size_t>(n);
    }
  }

  /// What `count` cells from a place show, in UTF-8 (the second cell of a wide character
  /// adds nothing).
  std::string Cells(int row, int column, size_t count) const {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
      out += cells_[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1) + i];
    }
    return out;
  }
  int TextWrites() const { return textWrites_; }

  std::string At(int row, int column, size_t length) const {
    return text_[static_cast<size_t>(row - 1)].substr(static_cast<size_t>(column - 1), length);
  }
  uint8_t AttributeAt(int row, int column) const {
    return attributes_[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
  }
  int CursorColumn() const { return cursorColumn_; }
  int CursorRow() const { return cursorRow_; }
  int Beeps() const { return beeps_; }
  size_t KeysLeft() const { return keys_.size(); }

 private:
  std::vector<std::string> text_;
  std::vector<std::vector<uint8_t>> attributes_;
  static std::string Utf8(char32_t code) {
    utf8proc_uint8_t bytes[4];
    utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(code), bytes);
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
  }

  std::vector<std::vector<std::string>> cells_;
  std::deque<TypedKey> keys_;
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
  int beeps_ = 0;
  int writes_ = 0;
  int textWrites_ = 0;
};

}  // namespace solmek::testing
