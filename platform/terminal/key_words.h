// The PC keyboard's key words for the keys a terminal can send: the one table both programs
// compare the keys they read against.
#pragma once

#include <cstdint>
#include <string_view>

namespace solmek {

/// A key as the PC keyboard reports it: scan code in the high byte, character in the low
/// byte (0 for keys without a character, such as Alt combinations and function keys).
struct KeyWord {
  uint16_t value = 0;
  constexpr bool operator==(const KeyWord&) const = default;
};

inline constexpr KeyWord kKeyEsc{0x011B};
inline constexpr KeyWord kKeyEnter{0x1C0D};
inline constexpr KeyWord kKeyAltP{0x1900};
inline constexpr KeyWord kKeyF1{0x3B00};
inline constexpr KeyWord kKeyF2{0x3C00};
inline constexpr KeyWord kKeyF10{0x4400};
inline constexpr KeyWord kKeyBackspace{0x0E08};
inline constexpr KeyWord kKeyTab{0x0F09};
inline constexpr KeyWord kKeyShiftTab{0x0F00};
inline constexpr KeyWord kKeyHome{0x4700};
inline constexpr KeyWord kKeyUp{0x4800};
inline constexpr KeyWord kKeyPgUp{0x4900};
inline constexpr KeyWord kKeyLeft{0x4B00};
inline constexpr KeyWord kKeyRight{0x4D00};
inline constexpr KeyWord kKeyEnd{0x4F00};
inline constexpr KeyWord kKeyDown{0x5000};
inline constexpr KeyWord kKeyPgDn{0x5100};
inline constexpr KeyWord kKeyInsert{0x5200};
inline constexpr KeyWord kKeyDelete{0x5300};
inline constexpr KeyWord kKeyCtrlC{0x2E03};
inline constexpr KeyWord kKeyCtrlY{0x1519};
/// A key the terminal sent that the PC keyboard has no word for. The PC gives 0x0000 for
/// Ctrl-Break, a key no terminal sends (its Break is the interrupt signal), so the word is
/// free; nothing takes it as a command.
inline constexpr KeyWord kKeyUnknown{0x0000};
/// No key will come: reading the terminal gave end of file or an error (the terminal is
/// gone, and no hang-up signal ended the program). No key of the PC gives 0xFFFF. Every wait
/// for a key takes it as the end of the run, as Esc would end it.
inline constexpr KeyWord kKeyInputEnded{0xFFFF};

/// The key word of a typed character: the scan code of its key on a US keyboard in the high
/// byte and its CP437 code in the low byte. Control characters are the Ctrl combinations of
/// their letters; characters outside CP437 give kKeyUnknown.
KeyWord CharKeyWord(char32_t c);

/// The key word of Alt with a letter or digit (scan code, character 0); kKeyUnknown for
/// others.
KeyWord AltKeyWord(char32_t c);

/// F1 to F12 (n = 1..12); kKeyUnknown for others.
KeyWord FunctionKeyWord(int n);

/// The key of a sequence a terminal sends after ESC for a cursor, editing or function key
/// ("[A" is Up, "OP" is F1), as the common VT100, xterm and VT220 terminals send them;
/// kKeyUnknown for others.
KeyWord SequenceKeyWord(std::string_view sequence);

/// The CP437 code of a character, or -1 when code page 437 has none.
int Cp437Code(char32_t c);

}  // namespace solmek
