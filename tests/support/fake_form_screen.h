// A form screen for tests: an 80x25 grid of characters and attributes, and keys from a
// script. Running out of keys presses Esc, so that a test never hangs.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/entry_form.h"

namespace solmek::testing {

class FakeFormScreen : public FormScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  FakeFormScreen()
      : text_(kRows, std::string(kColumns, ' ')),
        attributes_(kRows, std::vector<uint8_t>(kColumns, 0)) {}

  void WriteAt(int column, int row, std::string_view cp437, uint8_t attribute) override {
    ++writes_;
    for (size_t i = 0; i < cp437.size(); ++i) {
      int c = column - 1 + static_cast<int>(i);
      if (row < 1 || row > kRows || c < 0 || c >= kColumns) continue;
      text_[static_cast<size_t>(row - 1)][static_cast<size_t>(c)] = cp437[i];
      attributes_[static_cast<size_t>(row - 1)][static_cast<size_t>(c)] = attribute;
    }
  }
  void PlaceCursor(int column, int row) override {
    cursorColumn_ = column;
    cursorRow_ = row;
  }
  KeyWord ReadKey() override {
    if (keys_.empty()) return kKeyEsc;
    KeyWord k = keys_.front();
    keys_.pop_front();
    return k;
  }
  void Beep() override { ++beeps_; }

  /// Queues keys; characters of `text` as typed characters.
  void Keys(std::initializer_list<KeyWord> keys) { keys_.insert(keys_.end(), keys); }
  void Type(std::string_view text) {
    for (char c : text) keys_.push_back(CharacterKey(static_cast<unsigned char>(c)));
  }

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
  std::deque<KeyWord> keys_;
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
  int beeps_ = 0;
  int writes_ = 0;
};

}  // namespace solmek::testing
