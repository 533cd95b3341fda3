// The entry-screen editor.
#include "platform/terminal/entry_form.h"

#include <utf8proc.h>

#include <algorithm>

#include "platform/columns.h"
#include "platform/cp437.h"
#include "platform/text.h"

namespace solmek {
namespace {

// The characters of a text as the editor moves through it: where each starts (with the
// text's end behind the last) and the columns it takes.
struct Characters {
  std::vector<size_t> start{0};
  std::vector<size_t> columns;
  size_t Count() const { return columns.size(); }
};

// A byte field: every byte is a character of one column.
Characters ByteCharacters(std::string_view text) {
  Characters c;
  for (size_t i = 0; i < text.size(); ++i) {
    c.start.push_back(i + 1);
    c.columns.push_back(1);
  }
  return c;
}

// A UTF-8 field: every grapheme cluster is a character of the columns the pages give it,
// and at least one column (a combining mark at the start is shown on a blank); a byte that
// is no UTF-8 is a character of its own, shown as "?".
Characters Utf8Characters(std::string_view text) {
  Characters c;
  c.start.clear();
  for (const Cluster& cluster : Clusters(text)) {
    c.start.push_back(cluster.start);
    c.columns.push_back(std::max<size_t>(cluster.columns, 1));
  }
  c.start.push_back(text.size());
  return c;
}

// What shows of UTF-8 character `index`: the character itself, a "?" for a byte that is no
// UTF-8, a blank before a combining mark at the start.
std::string ShownCharacter(std::string_view text, const Characters& c, size_t index) {
  std::string_view piece = text.substr(c.start[index], c.start[index + 1] - c.start[index]);
  utf8proc_int32_t code = -1;
  utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(piece.data()),
                   static_cast<utf8proc_ssize_t>(piece.size()), &code);
  if (code < 0) return "?";
  // Built by appending: "literal" + string trips a false -Wrestrict report of g++ 12.
  std::string shown;
  if (utf8proc_charwidth(code) == 0) shown += ' ';
  shown += piece;
  return shown;
}

// UTF-8 text shown in exactly `width` columns from character `first` on; a character that
// would cross the right edge becomes blanks.
std::string FitColumns(std::string_view text, const Characters& c, size_t first, size_t width) {
  std::string shown;
  size_t used = 0;
  for (size_t i = first; i < c.Count() && used + c.columns[i] <= width; ++i) {
    shown += ShownCharacter(text, c, i);
    used += c.columns[i];
  }
  shown.append(width - used, ' ');
  return shown;
}

std::string Utf8Of(char32_t code) {
  utf8proc_uint8_t bytes[4];
  utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(code), bytes);
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
}

// A character a UTF-8 field takes: a valid code point that prints (no control, surrogate,
// or unassigned one).
bool CanType(char32_t code) {
  auto c = static_cast<utf8proc_int32_t>(code);
  if (code < 0x20 || !utf8proc_codepoint_valid(c)) return false;
  utf8proc_category_t category = utf8proc_category(c);
  return category != UTF8PROC_CATEGORY_CC && category != UTF8PROC_CATEGORY_CS &&
         category != UTF8PROC_CATEGORY_CN;
}

using Kind = EntryField::Kind;

bool Is(KeyWord key, KeyWord other) { return key == other; }

// The PC's third cancel key, Ctrl-Break, is no key on a terminal: its Break comes as the
// interrupt signal, which cancels the installer as well. A terminal that is gone cancels
// too: nobody is left to save.
bool IsCancel(KeyWord key) {
  return Is(key, kKeyEsc) || Is(key, kKeyCtrlC) || Is(key, kKeyInputEnded);
}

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
      TypedKey typed = screen_.ReadTypedKey();
      KeyWord key = typed.key;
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
          EditText(typed);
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
    characters_ = CharactersOf(f, buffer_);
  }

  Characters CharactersOf(const EntryField& f, std::string_view text) const {
    return f.utf8 ? Utf8Characters(text) : ByteCharacters(text);
  }

  // The buffer's characters again after a change.
  void Split() { characters_ = CharactersOf(Field(), buffer_); }

  // The cursor on the first character that starts at or behind byte `offset`.
  void CursorAtByte(size_t offset) {
    cursor_ = 0;
    while (cursor_ < characters_.Count() && characters_.start[cursor_] < offset) ++cursor_;
  }

  // Takes out character `index` of the buffer.
  void EraseCharacter(size_t index) {
    size_t at = characters_.start[index];
    buffer_.erase(at, characters_.start[index + 1] - at);
    Split();
    CursorAtByte(at);
    changed_ = true;
  }

  // Columns before character `index`.
  size_t ColumnOf(size_t index) const {
    size_t column = 0;
    for (size_t i = 0; i < index; ++i) column += characters_.columns[i];
    return column;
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

  void EditText(const TypedKey& typedKey) {
    KeyWord key = typedKey.key;
    size_t count = characters_.Count();
    bool typed = IsCharacterKey(key) || (Field().utf8 && typedKey.character != 0);
    if (!typed) clearOnType_ = false;
    // The cursor may stand behind the last character, also in a full field.
    if (Is(key, kKeyLeft)) {
      if (cursor_ > 0) --cursor_;
    } else if (Is(key, kKeyRight)) {
      if (cursor_ < count) ++cursor_;
    } else if (Is(key, kKeyHome)) {
      cursor_ = 0;
    } else if (Is(key, kKeyEnd)) {
      cursor_ = count;
    } else if (Is(key, kKeyInsert)) {
      insert_ = !insert_;
    } else if (Is(key, kKeyBackspace)) {
      if (cursor_ == 0) {
        screen_.Beep();
      } else {
        EraseCharacter(cursor_ - 1);
      }
    } else if (Is(key, kKeyDelete)) {
      if (cursor_ < count) EraseCharacter(cursor_);
    } else if (Is(key, kKeyCtrlY)) {
      buffer_.clear();
      Split();
      cursor_ = 0;
      changed_ = true;
    } else if (typed && Field().utf8) {
      // A CP437 character key from a screen that gives no character is its glyph.
      TypeCharacter(typedKey.character != 0
                        ? typedKey.character
                        : Cp437Glyph(static_cast<unsigned char>(key.value & 0xFF)));
    } else if (typed) {
      Type(static_cast<unsigned char>(key.value & 0xFF));
    } else {
      screen_.Beep();
    }
  }

  void Type(unsigned char c) {
    if (clearOnType_) {
      buffer_.clear();
      Split();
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
    Split();
    changed_ = true;
    ++cursor_;
  }

  // A character typed into a UTF-8 field, inserted or over the one at the cursor, as long
  // as the bytes stay within the capacity.
  void TypeCharacter(char32_t code) {
    char picture = Field().picture.empty() ? 'X' : Field().picture.front();
    if (!CanType(code) || (picture == '9' && !(code >= '0' && code <= '9') && code != '-')) {
      screen_.Beep();
      return;
    }
    if (picture == '!' && code >= 'a' && code <= 'z') code = code - 'a' + 'A';
    std::string bytes = Utf8Of(code);
    bool replace = !insert_ && cursor_ < characters_.Count();
    size_t at = characters_.start[cursor_];
    size_t removed = replace ? characters_.start[cursor_ + 1] - at : 0;
    if (buffer_.size() - removed + bytes.size() > Capacity()) {
      screen_.Beep();
      return;
    }
    buffer_.replace(at, removed, bytes);
    Split();
    // A combining mark joins the character before it; the cursor goes behind that.
    CursorAtByte(at + bytes.size());
    changed_ = true;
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
    if (f.kind == Kind::kText && f.utf8) {
      std::string text = index == current_ ? buffer_ : f.getText();
      Characters c = index == current_ ? characters_ : CharactersOf(f, text);
      size_t first = index == current_ ? std::min(scroll_, c.Count()) : 0;
      screen_.WriteTextAt(f.column, f.row, FitColumns(text, c, first, f.width),
                          options_.fieldAttribute);
      return;
    }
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
    size_t count = characters_.Count();
    size_t shown = cursor_;
    if (shown == count && count > 0 && buffer_.size() >= Capacity()) shown = count - 1;
    // The field scrolls by whole characters until the cursor's character shows in full.
    size_t cursorColumns = shown < count ? characters_.columns[shown] : 1;
    if (shown < scroll_) scroll_ = shown;
    while (scroll_ < shown && ColumnOf(shown) + cursorColumns - ColumnOf(scroll_) > f.width) {
      ++scroll_;
    }
    DrawField(current_);
    screen_.PlaceCursor(f.column + static_cast<int>(ColumnOf(shown) - ColumnOf(scroll_)), f.row);
  }

  FormScreen& screen_;
  const std::vector<EntryField>& fields_;
  const FormOptions& options_;
  size_t current_ = 0;
  std::string buffer_;
  Characters characters_;
  // The cursor and the first character shown, as indexes into characters_.
  size_t cursor_ = 0;
  size_t scroll_ = 0;
  bool insert_ = true;
  bool changed_ = false;
  bool clearOnType_ = false;
};

}  // namespace

void FormScreen::WriteTextAt(int column, int row, std::string_view utf8, uint8_t attribute) {
  std::string cp437;
  Characters c = Utf8Characters(utf8);
  for (size_t i = 0; i < c.Count(); ++i) {
    utf8proc_int32_t code = -1;
    utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data() + c.start[i]),
                     static_cast<utf8proc_ssize_t>(c.start[i + 1] - c.start[i]), &code);
    int byte = code >= 0 ? Cp437Code(static_cast<char32_t>(code)) : -1;
    if (byte >= 0 && c.columns[i] == 1) {
      cp437 += static_cast<char>(byte);
    } else {
      cp437.append(c.columns[i], '?');
    }
  }
  WriteAt(column, row, cp437, attribute);
}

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
