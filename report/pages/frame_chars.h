// The ten frame characters of a report pass, addressed by role, and the plain sets by kind.
#pragma once

#include <string_view>

#include "common/defaults_block.h"

namespace solmek {

/// The characters that frame every page, one column each, in UTF-8.
struct FrameChars {
  std::string_view topRule;
  std::string_view topLeft;
  std::string_view topRight;
  std::string_view vertical;
  std::string_view leftTee;
  std::string_view rightTee;
  std::string_view rule;
  std::string_view bottomLeft;
  std::string_view bottomRight;
  std::string_view cross;
};

/// The line-drawing set: double top rule, single bars and rules (the glyphs of CP437's
/// CD, D5, B8, B3, C3, B4, C4, C0, D9 and C5).
inline constexpr FrameChars kLineDrawChars{"\u2550", "\u2552", "\u2555", "\u2502", "\u251C",
                                           "\u2524", "\u2500", "\u2514", "\u2518", "\u253C"};

/// The plain set of a report kind. The kinds differ only in the rule character and in the
/// bottom corners: a daily page keeps its side bars down to the bottom rule, weekly and
/// monthly pages leave the corners open; weekly pages rule with "-", the others with "_" so
/// that a printer can underline by overprinting.
constexpr FrameChars PlainFrameChars(ReportKind kind) {
  FrameChars c{"=", " ", " ", "|", "|", "|", "_", " ", " ", "+"};
  switch (kind) {
    case ReportKind::kDaily:
      c.bottomLeft = "|";
      c.bottomRight = "|";
      break;
    case ReportKind::kWeekly:
      c.rule = "-";
      break;
    case ReportKind::kMonthly:
      break;
  }
  return c;
}

/// Replaces the frame characters of a pass with the plain set of `kind`.
inline void UsePlainFrameChars(FrameChars& chars, ReportKind kind) {
  chars = PlainFrameChars(kind);
}

}  // namespace solmek
