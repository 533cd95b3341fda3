// The "#nnn" character codes one table gives both readers of them: the report program's
// parameters and the per-user defaults file's printer strings.
#pragma once

#include <string>

namespace solmek::testing {

struct CharacterCodeCase {
  std::string written;
  std::string meant;
};

inline const CharacterCodeCase kCharacterCodeCases[] = {
    {"A#32B", "A B"},
    {"#27E#35",
     "\x1b"
     "E#"},
    {"#12", "\f"},
    {"#", "#"},                              // no digits: the "#" itself
    {"a#", "a#"},                            // at the end
    {"#x", "#x"},                            // no digits after it
    {"##65", "#A"},                          // the first "#" has none
    {"#321", "A"},                           // 321 modulo 256 = 65
    {"#00651", "A1"},                        // at most 4 digits
    {"#065#066", "AB"},                      // one after the other
    {"#2560x", std::string(1, '\0') + "x"},  // 2560 modulo 256 = 0
};

}  // namespace solmek::testing
