// The one key decoder.
#include "platform/terminal/key_decoder.h"

#include <string>

namespace solmek {

namespace {

// Characters that print: no C0 or C1 control character, no DEL.
bool IsPrintable(char32_t c) { return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0); }

}  // namespace

// Drops the typed character, so a letter outside CP437 reaches the caller as plain kKeyUnknown.
std::optional<KeyWord> DecodeKey(KeySource& source) {
  std::optional<TypedKey> typed = DecodeTypedKey(source);
  if (!typed) return std::nullopt;
  return typed->key;
}

std::optional<TypedKey> DecodeTypedKey(KeySource& source) {
  using Kind = KeySource::Unit::Kind;
  KeySource::Unit unit = source.First();
  if (unit.kind == Kind::kNothing) return std::nullopt;
  if (unit.kind == Kind::kEnded) return TypedKey{kKeyInputEnded};
  if (unit.kind == Kind::kKey) return TypedKey{unit.key};
  char32_t c = unit.character;
  if (c == 0xF0 || c == 0xD0) return TypedKey{kKeyAltP};  // p and P with the meta bit
  // Key word and character are worked out separately: U+0416 gives kKeyUnknown with character
  // 0x416, Enter gives 0x1C0D with character 0.
  if (c != 0x1B) return TypedKey{CharKeyWord(c), IsPrintable(c) ? c : 0};
  KeySource::Unit next = source.Following();
  // Only the silence after it tells the Esc key from the start of a sequence. An end of input met
  // here is reported as Esc, so the caller learns of it only from a later read.
  if (next.kind == Kind::kNothing || next.kind == Kind::kEnded) return TypedKey{kKeyEsc};
  if (next.kind == Kind::kKey) return TypedKey{next.key};
  if (next.character == '[' || next.character == 'O') {
    std::string sequence(1, static_cast<char>(next.character));
    for (;;) {
      next = source.Following();
      if (next.kind != Kind::kCharacter) break;
      sequence += static_cast<char>(next.character);
      // The opening "[" (0x5B) lies in this range too, which is why it is stored before the loop.
      // "[21~" stops at "~" and leaves what follows for the next key.
      if (next.character >= 0x40 && next.character <= 0x7E) break;
    }
    KeyWord key = SequenceKeyWord(sequence);
    if (key == kKeyUnknown) return std::nullopt;
    return TypedKey{key};
  }
  KeyWord alt = AltKeyWord(next.character);
  if (alt == kKeyUnknown) {
    // Esc followed by "#" is two keys. Whether the "#" is seen again depends on the source, as
    // RawKeys drops it.
    source.PutBack(next.character);
    return TypedKey{kKeyEsc};
  }
  return TypedKey{alt};
}

}  // namespace solmek
