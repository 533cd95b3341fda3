// The one key decoder: characters, escape sequences and Alt combinations into key words,
// whatever reads the terminal (the curses screen or the raw-mode reader of a prompt).
#pragma once

#include <optional>

#include "platform/terminal/key_words.h"

namespace solmek {

/// What a key decoder reads from: one character at a time, or a key the reader has already
/// recognised (curses knows the sequences of the terminal's description).
class KeySource {
 public:
  struct Unit {
    /// kEnded: the terminal gives no more input (end of file or a read error).
    enum class Kind { kNothing, kCharacter, kKey, kEnded };
    Kind kind = Kind::kNothing;
    char32_t character = 0;
    KeyWord key;
  };

  virtual ~KeySource() = default;
  /// The start of the next key, waiting for it; kNothing for input that is no key (a change
  /// of the window size), kEnded when reading the terminal gives end of file or an error.
  virtual Unit First() = 0;
  /// What follows at once, as the rest of one key (a terminal sends a key's bytes in one
  /// write); kNothing when nothing came in the short wait.
  virtual Unit Following() = 0;
  /// Gives back a character read with Following() that is not part of this key.
  virtual void PutBack(char32_t c) = 0;
};

/// A key with the character it types: `character` is the Unicode character of a key that
/// types one (also one CP437 lacks, whose key word is kKeyUnknown), 0 for other keys.
struct TypedKey {
  KeyWord key;
  char32_t character = 0;
};

/// One key: Esc alone is Esc; Esc and a letter or digit is Alt with it; Esc and "[" or "O"
/// starts a cursor, editing or function key sequence, read up to its final byte; p and P
/// with the meta bit (an 8-bit xterm) are Alt-P; other characters give their key words.
/// None for input that is no key: a sequence the table does not know (all its bytes are
/// read, so that it neither counts as Esc nor types characters) or a size change. When the
/// terminal gives no more input the key is kKeyInputEnded.
std::optional<KeyWord> DecodeKey(KeySource& source);
/// The same key with the character it types.
std::optional<TypedKey> DecodeTypedKey(KeySource& source);

}  // namespace solmek
