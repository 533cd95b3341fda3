// The key decoder on scripted input: what each run of characters gives, and what is left.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace solmek {
namespace {

// Characters as a terminal sends them; a key curses has recognised stands in the script as
// a KeyWord, the end of the terminal's input as `ended`. Following() gives the next entry,
// First() waits for it.
class ScriptKeys final : public KeySource {
 public:
  struct Entry {
    char32_t c = 0;
    std::optional<KeyWord> key;
    bool ended = false;
  };
  explicit ScriptKeys(std::vector<Entry> script) : script_(script.begin(), script.end()) {}

  Unit First() override { return Next(); }
  Unit Following() override { return Next(); }
  void PutBack(char32_t c) override { script_.push_front({c, std::nullopt}); }
  size_t Left() const { return script_.size(); }

 private:
  Unit Next() {
    if (script_.empty()) return {};
    Entry e = script_.front();
    script_.pop_front();
    if (e.ended) return {Unit::Kind::kEnded, 0, {}};
    if (e.key) return {Unit::Kind::kKey, 0, *e.key};
    return {Unit::Kind::kCharacter, e.c, {}};
  }
  std::deque<Entry> script_;
};

std::vector<ScriptKeys::Entry> Chars(std::u32string_view s) {
  std::vector<ScriptKeys::Entry> out;
  for (char32_t c : s) out.push_back({c, std::nullopt});
  return out;
}

TEST(KeyDecoder, SequencesAltAndCharacters) {
  struct Case {
    std::u32string input;
    std::optional<KeyWord> key;
    size_t left;  // characters not taken by the key
  };
  const Case cases[] = {
      {U"\x1b", kKeyEsc, 0},       // Esc alone: nothing follows
      {U"\x1b[A", kKeyUp, 0},      // cursor keys, both forms
      {U"\x1bOD", kKeyLeft, 0},    //
      {U"\x1b[5~", kKeyPgUp, 0},   // an editing key with its final byte
      {U"\x1b[21~x", kKeyF10, 1},  // the next key stays
      {U"\x1bOP", kKeyF1, 0},      //
      {U"\x1bp", kKeyAltP, 0},     // Alt with a letter
      {U"\x1bP", kKeyAltP, 0},     //
      {U"\x1b"
       U"1",
       KeyWord{0x7800}, 0},              // Alt with a digit
      {U"\x1b#", kKeyEsc, 1},            // no Alt combination: the # is the next key
      {U"\x1b[1;5Cq", std::nullopt, 1},  // a sequence the table lacks is read whole
      {U"\u00f0", kKeyAltP, 0},          // p with the meta bit
      {U"\u00d0", kKeyAltP, 0},          // P with the meta bit
      {U"a", KeyWord{0x1E61}, 0},        //
      {U"\u00e9", KeyWord{0x0082}, 0},   // a CP437 character
      {U"\u4e00", kKeyUnknown, 0},       // no CP437 character
      {U"\x03", kKeyCtrlC, 0},           //
      {U"\r", kKeyEnter, 0},             //
  };
  for (const Case& c : cases) {
    ScriptKeys keys(Chars(c.input));
    std::optional<KeyWord> key = DecodeKey(keys);
    std::string shown(c.input.begin(), c.input.end());
    EXPECT_EQ(key, c.key) << shown;
    EXPECT_EQ(keys.Left(), c.left) << shown;
  }
}

// The character a key types goes with its key word, also where CP437 has none; keys that
// type nothing carry none.
TEST(KeyDecoder, TypedKeysCarryTheirCharacter) {
  struct Case {
    std::u32string input;
    KeyWord key;
    char32_t character;
  };
  const Case cases[] = {
      {U"a", KeyWord{0x1E61}, U'a'},       //
      {U"\u00e9", KeyWord{0x0082}, 0xE9},  // in CP437
      {U"\u0416", kKeyUnknown, 0x416},     // Cyrillic, not in CP437
      {U"\u65e5", kKeyUnknown, 0x65E5},    // CJK
      {U"\u0301", kKeyUnknown, 0x301},     // a combining accent
      {U"\r", kKeyEnter, 0},               //
      {U"\x7f", kKeyBackspace, 0},         //
      {U"\u0085", kKeyUnknown, 0},         // a C1 control character types nothing
      {U"\x1b[A", kKeyUp, 0},              //
      {U"\x1b", kKeyEsc, 0},               //
  };
  for (const Case& c : cases) {
    ScriptKeys keys(Chars(c.input));
    std::optional<TypedKey> typed = DecodeTypedKey(keys);
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(typed->key, c.key) << static_cast<uint32_t>(c.input[0]);
    EXPECT_EQ(typed->character, c.character) << static_cast<uint32_t>(c.input[0]);
  }
}

TEST(KeyDecoder, KeysTheReaderRecognisedPassThrough) {
  ScriptKeys alone({{0, kKeyDelete}});
  EXPECT_EQ(DecodeKey(alone), kKeyDelete);
  // Esc and then a key curses decoded from the terminal's description: that key.
  ScriptKeys afterEsc({{0x1B, std::nullopt}, {0, kKeyHome}});
  EXPECT_EQ(DecodeKey(afterEsc), kKeyHome);
  ScriptKeys nothing({});
  EXPECT_EQ(DecodeKey(nothing), std::nullopt);
}

// The terminal gone: waiting for a key gives kKeyInputEnded, and an Esc the terminal sent
// just before it is Esc alone.
TEST(KeyDecoder, EndOfInputIsAKeyOfItsOwn) {
  ScriptKeys ended({{0, std::nullopt, true}});
  EXPECT_EQ(DecodeKey(ended), kKeyInputEnded);
  ScriptKeys escThenEnd({{0x1B, std::nullopt}, {0, std::nullopt, true}});
  EXPECT_EQ(DecodeKey(escThenEnd), kKeyEsc);
  EXPECT_EQ(escThenEnd.Left(), 0u);
  ScriptKeys inSequence({{0x1B, std::nullopt}, {'[', std::nullopt}, {0, std::nullopt, true}});
  EXPECT_EQ(DecodeKey(inSequence), std::nullopt);
}

}  // namespace
}  // namespace solmek
