// The one key decoder.
#include "platform/terminal/key_decoder.h"

#include <string>

namespace solmek {

std::optional<KeyWord> DecodeKey(KeySource& source) {
  using Kind = KeySource::Unit::Kind;
  KeySource::Unit unit = source.First();
  if (unit.kind == Kind::kNothing) return std::nullopt;
  if (unit.kind == Kind::kKey) return unit.key;
  char32_t c = unit.character;
  if (c == 0xF0 || c == 0xD0) return kKeyAltP;  // p and P with the meta bit
  if (c != 0x1B) return CharKeyWord(c);
  KeySource::Unit next = source.Following();
  if (next.kind == Kind::kNothing) return kKeyEsc;
  if (next.kind == Kind::kKey) return next.key;
  if (next.character == '[' || next.character == 'O') {
    std::string sequence(1, static_cast<char>(next.character));
    for (;;) {
      next = source.Following();
      if (next.kind != Kind::kCharacter) break;
      sequence += static_cast<char>(next.character);
      if (next.character >= 0x40 && next.character <= 0x7E) break;
    }
    KeyWord key = SequenceKeyWord(sequence);
    if (key == kKeyUnknown) return std::nullopt;
    return key;
  }
  KeyWord alt = AltKeyWord(next.character);
  if (alt == kKeyUnknown) {
    source.PutBack(next.character);
    return kKeyEsc;
  }
  return alt;
}

}  // namespace solmek
