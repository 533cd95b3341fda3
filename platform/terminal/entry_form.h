// An entry-screen editor: a form of text, number and choice fields edited in place, with a
// help hook and extra exit commands. It draws through a small screen interface, so that it
// runs the same on the terminal and on a test screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_words.h"

namespace solmek {

/// A key that types a character: its low byte is a printable CP437 character and it is none
/// of the editing keys.
bool IsCharacterKey(KeyWord key);
/// The key word of a typed character.
constexpr KeyWord CharacterKey(unsigned char c) { return KeyWord{c}; }

/// What the editor needs of a screen. Rows and columns count from 1.
class FormScreen {
 public:
  virtual ~FormScreen() = default;
  /// CP437 text at a place, in a PC attribute (background * 16 + text colour).
  virtual void WriteAt(int column, int row, std::string_view cp437, uint8_t attribute) = 0;
  /// UTF-8 text at a place, a character to a cell (a wide character takes two columns, a
  /// combining mark joins the character before it). By default it is shown in CP437, with
  /// a "?" for each column of a character CP437 lacks.
  virtual void WriteTextAt(int column, int row, std::string_view utf8, uint8_t attribute);
  /// Shows the cursor at a place.
  virtual void PlaceCursor(int column, int row) = 0;
  /// Brings the screen up to date and waits for one key.
  virtual KeyWord ReadKey() = 0;
  /// The same, with the character the key types (also one CP437 lacks); by default the key
  /// alone.
  virtual TypedKey ReadTypedKey() { return {ReadKey(), 0}; }
  virtual void Beep() = 0;
};

/// One field of a form: its prompt, where it is shown, and how its value is read and written.
struct EntryField {
  enum class Kind : uint8_t { kText, kNumber, kChoice };

  Kind kind = Kind::kText;
  std::string prompt;
  int promptRow = 0;
  int promptColumn = 0;
  int row = 0;
  int column = 0;
  /// Columns shown; a longer text scrolls sideways inside them.
  size_t width = 0;
  /// One character per position: "!" any printable character, letters turned into capitals;
  /// "X" any printable character; "9" a digit (or a minus sign). A choice field's picture
  /// only gives its width.
  std::string picture;
  /// A text field of UTF-8 (a file name): the picture's length is its capacity in bytes and
  /// its first character the rule for every character; the width and the cursor count
  /// display columns, and the cursor, Backspace and Del go by whole characters (grapheme
  /// clusters). A character that no longer fits in the bytes is refused.
  bool utf8 = false;
  /// Accepted range of a number field.
  long minimum = 0;
  long maximum = 0;
  /// Help topic for F1; 0 for none.
  int helpTopic = 0;

  std::function<std::string()> getText;
  std::function<void(const std::string&)> setText;
  std::function<long()> getNumber;
  std::function<void(long)> setNumber;
  /// Steps a choice field by +1, -1 or 0 (show only) and gives the text to show.
  std::function<std::string(int step)> step;
};

/// A key that ends the editing besides Esc; `commit` keys first check and store the field
/// being edited.
struct ExitCommand {
  KeyWord key;
  bool commit = true;
};

struct FormOptions {
  uint8_t promptAttribute = 0x1E;
  uint8_t fieldAttribute = 0x30;
  std::vector<ExitCommand> exitCommands;
  /// Called with the current field's help topic on F1.
  std::function<void(int topic)> help;
  /// Shows an editor message until the next key, and takes it away again.
  std::function<void(std::string_view)> showMessage;
  std::function<void()> clearMessage;
  std::string outOfRange;
  std::string badNumber;
};

struct FormResult {
  /// Cancelled with Esc or Ctrl-C, or by the end of the terminal's input (`key` is then
  /// kKeyInputEnded); otherwise ended by `key`, one of the exit commands.
  bool cancelled = false;
  KeyWord key;
  /// The field the cursor was in.
  size_t field = 0;
};

/// Draws the form and edits it until an exit command or a cancel key. Fields are written
/// back through their setters as the cursor leaves them (and before a committing exit); a
/// number field that was changed must hold a number in its range before the cursor leaves.
FormResult EditForm(FormScreen& screen, const std::vector<EntryField>& fields,
                    const FormOptions& options, size_t firstField = 0);

/// Reads the text of a number field: blanks around it are ignored, then an optional minus
/// sign and one or more digits. False when it is no such number, or (with `outOfRange` set)
/// when the number lies outside minimum..maximum.
bool ParseFormNumber(std::string_view text, long minimum, long maximum, long& value,
                     bool& outOfRange);

}  // namespace solmek
