// The display widths one table gives both the page measure and the installer's editor:
// grapheme clusters as terminals show them.
#pragma once

#include <cstddef>
#include <string>

namespace solmek::testing {

struct WidthCase {
  const char* what;
  std::string text;
  size_t columns;
};

inline const WidthCase kWidthCases[] = {
    {"plain ASCII", "abc.app", 7},
    {"precomposed Latin", "Zoë", 3},
    {"combining marks add nothing to their base", "e\u0301a\u0308\u0323", 2},
    {"CJK wide", "日本", 4},
    {"one emoji", "🎉", 2},
    {"ZWJ sequence", "👩\u200D💻", 2},
    {"ZWJ family", "👨\u200D👩\u200D👧", 2},
    {"ZWJ after a narrow emoji with its selector", "❤\uFE0F\u200D🔥", 2},
    {"flag", "🇩🇪", 2},
    {"two flags", "🇩🇪🇫🇷", 4},
    {"lone regional indicator", "🇩", 1},
    {"skin tone", "👍🏽", 2},
    {"ZWJ sequence among text", "x👩\u200D💻y", 4},
};

}  // namespace solmek::testing
