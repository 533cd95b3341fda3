// The "#nnn" character codes of a parameter or a defaults file's printer string.
#pragma once

#include <string>
#include <string_view>

namespace solmek {

/// `text` with its "#nnn" character codes expanded: "#" and 1 to 4 digits stand for the
/// character of that code modulo 256; any other "#" stays as it is. The command line and
/// the defaults file read codes by this one rule.
std::string ExpandCharacterCodes(std::string_view text);

}  // namespace solmek
