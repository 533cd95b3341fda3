// The entry-screen editor.
#include "platform/terminal/entry_form.h"

#include <algorithm>

#include "platform/text.h"

namespace solmek {
namespace {

using Kind = EntryField::Kind;

bool Is(KeyWord key, KeyWord other) { return key == other; }

// The PC's third cancel key, Ctrl-Break, is no key on a terminal: its Break comes as the
// interrupt signal, which cancels the installer as well.
bool IsCancel(KeyWord key) { return Is(key, kKeyEsc) || Is(key, kKeyCtrlC); }

// The state of the field being edited. Text and number fields are edited in a buffer that
// goes back to the field when the cursor leaves it.
class Editor {
 public:
  Editor(FormScreen& screen, const std::vector<EntryField>& fields, const FormOptions& options)
      : screen_(screen), fields_(fields), options_(options) {}

  FormResult Run(size_t first) {
    current_ = std::min(first, fields_.size() - 1);
    DrawAll();
    Enter(current_);
    bool messageShown = false;
    for (;;) {
      DrawCurrent();
      KeyWord key = screen_.ReadKey();
      if (messageShown) {
        if (options_.clearMessage) options_.clearMessage();
        messageShown = false;
      }
      if (IsCancel(key)) return {true, key, current_};
      if (const ExitCommand* exit = FindExit(key)) {
        if (!exit->commit) return {false, key, current_};
        if (Leave(messageShown)) return {false, key, current_};
        continue;
      }
      if (Is(key, kKeyF1)) {
        if (Field().helpTopic != 0 && options_.help) {
          options_.help(Field().helpTopic);
        } else {
          screen_.Beep();
        }
        continue;
      }
      if (std::optional<size_t> target = Movement(key)) {
        if (Leave(messageShown)) {
          current_ = *target;
          Enter(current_);
        }
        continue;
      }
      switch (Field().kind) {
        case Kind::kChoice:
          EditChoice(key);
          break;
        case Kind::kText:
        case Kind::kNumber:
          EditText(key);
          break;
      }
    }
  }

 private:
  const EntryField& Field() const { return fields_[current_]; }
  size_t Capacity() const { return Field().picture.size(); }

  const ExitCommand* FindExit(KeyWord key) const {
    for (const ExitCommand& e : options_.exitCommands) {
      if (e.key == key) return &e;
    }
    return nullptr;
  }

  std::optional<size_t> Movement(KeyWord key) const {
    size_t count = fields_.size();
    if (Is(key, kKeyEnter) || Is(key, kKeyTab) || Is(key, kKeyDown)) {
      return (current_ + 1) % count;
    }
    if (Is(key, kKeyShiftTab) || Is(key, kKeyUp)) {
      return (current_ + count - 1) % count;
    }
    if (Is(key, kKeyPgUp)) return 0;
    if (Is(key, kKeyPgDn)) return count - 1;
    return std::nullopt;
  }

  void Enter(size_t index) {
    const EntryField& f = fields_[index];
    cursor_ = 0;
    scroll_ = 0;
    changed_ = false;
    clearOnType_ = f.kind == Kind::kNumber;
    if (f.kind == Kind::kText) buffer_ = f.getText();
    if (f.kind == Kind::kNumber) buffer_ = std::to_string(f.getNumber());
  }

  // Stores the field being edited; false (with the message shown) when a changed number is
  // not acceptable, and the cursor stays.
  bool Leave(bool& messageShown) {
    const EntryField& f = Field();
    if (f.kind == Kind::kText && changed_) f.setText(buffer_);
    if (f.kind == Kind::kNumber && changed_) {
      long value = 0;
      bool outOfRange = false;
      if (!ParseFormNumber(buffer_, f.minimum, f.maximum, value, outOfRange)) {
        screen_.Beep();
        if (options_.showMessage) {
          options_.showMessage(outOfRange ? options_.outOfRange : options_.badNumber);
          messageShown = true;
        }
        return false;
      }
      f.setNumber(value);
    }
    changed_ = false;
    DrawField(current_);
    return true;
  }

  void EditChoice(KeyWord key) {
    if (!IsCharacterKey(key)) {
      screen_.Beep();
      return;
    }
    unsigned char c = static_cast<unsigned char>(key.value & 0xFF);
    int step = c == '+' || c == ' ' ? 1 : c == '-' ? -1 : 0;
    if (step == 0) {
      screen_.Beep();
      return;
    }
    Field().step(step);
    // A choice may change how others are shown (the time format and the start time).
    for (size_t i = 0; i < fields_.size(); ++i) {
      if (fields_[i].kind == Kind::kChoice) DrawField(i);
    }
  }

  void EditText(KeyWord key) {
    size_t length = buffer_.size();
    // The cursor may stand behind the last character, also in a full field.
    size_t last = length;
    bool typed = IsCharacterKey(key);
    if (!typed) clearOnType_ = false;
    if (Is(key, kKeyLeft)) {
      if (cursor_ > 0) --cursor_;
    } else if (Is(key, kKeyRight)) {
      if (cursor_ < last) ++cursor_;
    } else if (Is(key, kKeyHome)) {
      cursor_ = 0;
    } else if (Is(key, kKeyEnd)) {
      cursor_ = last;
    } else if (Is(key, kKeyInsert)) {
      insert_ = !insert_;
    } else if (Is(key, kKeyBackspace)) {
      if (cursor_ == 0) {
        screen_.Beep();
      } else {
        buffer_.erase(--cursor_, 1);
        changed_ = true;
      }
    } else if (Is(key, kKeyDelete)) {
      if (cursor_ < length) {
        buffer_.erase(cursor_, 1);
        changed_ = true;
      }
    } else if (Is(key, kKeyCtrlY)) {
      buffer_.clear();
      cursor_ = 0;
      changed_ = true;
    } else if (typed) {
      Type(static_cast<unsigned char>(key.value & 0xFF));
    } else {
      screen_.Beep();
    }
  }

  void Type(unsigned char c) {
    if (clearOnType_) {
      buffer_.clear();
      cursor_ = 0;
      clearOnType_ = false;
    }
    char picture = Field().picture[std::min(cursor_, Capacity() - 1)];
    if (picture == '9' && !(c >= '0' && c <= '9') && c != '-') {
      screen_.Beep();
      return;
    }
    if (picture == '!' && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    bool replace = !insert_ && cursor_ < buffer_.size();
    if (!replace && buffer_.size() >= Capacity()) {
      screen_.Beep();
      return;
    }
    if (replace) {
      buffer_[cursor_] = static_cast<char>(c);
    } else {
      buffer_.insert(buffer_.begin() + static_cast<std::ptrdiff_t>(cursor_), static_cast<char>(c));
    }
    changed_ = true;
    ++cursor_;
  }

  void DrawAll() {
    for (const EntryField& f : fields_) {
      screen_.WriteAt(f.promptColumn, f.promptRow, f.prompt, options_.promptAttribute);
    }
    for (size_t i = 0; i < fields_.size(); ++i) DrawField(i);
  }

  // A field as stored (for the others) or as being edited (the current one).
  void DrawField(size_t index) {
    const EntryField& f = fields_[index];
    std::string shown;
    if (f.kind == Kind::kChoice) {
      shown = f.step(0);
    } else if (index == current_) {
      shown = buffer_.substr(std::min(scroll_, buffer_.size()));
    } else if (f.kind == Kind::kText) {
      shown = f.getText();
    } else {
      shown = std::to_string(f.getNumber());
    }
    screen_.WriteAt(f.column, f.row, FitTo(shown, f.width), options_.fieldAttribute);
  }

  void DrawCurrent() {
    const EntryField& f = Field();
    if (f.kind == Kind::kChoice) {
      screen_.PlaceCursor(f.column, f.row);
      return;
    }
    // Behind the last character of a full field the cursor shows on that character, so
    // that the field does not scroll for a position that takes no character.
    size_t shown = std::min(cursor_, Capacity() == 0 ? 0 : Capacity() - 1);
    if (shown < scroll_) scroll_ = shown;
    if (shown >= scroll_ + f.width) scroll_ = shown - f.width + 1;
    DrawField(current_);
    screen_.PlaceCursor(f.column + static_cast<int>(shown - scroll_), f.row);
  }

  FormScreen& screen_;
  const std::vector<EntryField>& fields_;
  const FormOptions& options_;
  size_t current_ = 0;
  std::string buffer_;
  size_t cursor_ = 0;
  size_t scroll_ = 0;
  bool insert_ = true;
  bool changed_ = false;
  bool clearOnType_ = false;
};

}  // namespace

bool IsCharacterKey(KeyWord key) {
  unsigned char c = static_cast<unsigned char>(key.value & 0xFF);
  if (c < 0x20 || c == 0x7F) return false;
  return !(key == kKeyEsc || key == kKeyEnter || key == kKeyBackspace || key == kKeyTab ||
           key == kKeyUnknown);
}

bool ParseFormNumber(std::string_view text, long minimum, long maximum, long& value,
                     bool& outOfRange) {
  outOfRange = false;
  size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return false;
  size_t end = text.find_last_not_of(' ') + 1;
  std::string_view t = text.substr(begin, end - begin);
  bool negative = !t.empty() && t.front() == '-';
  if (negative) t.remove_prefix(1);
  if (t.empty() || t.size() > 9) return false;
  long v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  value = negative ? -v : v;
  if (value < minimum || value > maximum) {
    outOfRange = true;
    return false;
  }
  return true;
}

FormResult EditForm(FormScreen& screen, const std::vector<EntryField>& fields,
                    const FormOptions& options, size_t firstField) {
  if (fields.empty()) return {true, kKeyEsc, 0};
  return Editor(screen, fields, options).Run(firstField);
}

}  // namespace solmek
