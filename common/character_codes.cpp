// The "#nnn" character codes.
#include "common/character_codes.h"

namespace solmek {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string ExpandCharacterCodes(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '#' && i + 1 < text.size() && IsDigit(text[i + 1])) {
      int code = 0;
      size_t j = i + 1;
      // Four digits at most: "#12345" gives 1234 % 256 = 210, and the "5" stays as text.
      while (j < text.size() && j <= i + 4 && IsDigit(text[j]))
        code = code * 10 + (text[j++] - '0');
      out += static_cast<char>(code % 256);
      // The loop's ++i then lands on the first character behind the code.
      i = j - 1;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace solmek
