// The ten frame characters of a report pass, addressed by role, and the plain sets by kind.
#pragma once

#include "common/box_chars.h"
#include "common/defaults_block.h"

namespace solmek {

/// The characters that frame every page. CP437 bytes.
struct FrameChars {
  char topRule;
  char topLeft;
  char topRight;
  char vertical;
  char leftTee;
  char rightTee;
  char rule;
  char bottomLeft;
  char bottomRight;
  char cross;
};

/// The line-drawing set: double top rule, single bars and rules.
inline constexpr FrameChars kLineDrawChars{
    box::kDoubleHorizontal, box::kDoubleTopLeft, box::kDoubleTopRight, box::kVertical,
    box::kLeftTee,          box::kRightTee,      box::kHorizontal,     box::kBottomLeft,
    box::kBottomRight,      box::kCross};

/// The plain set of a report kind. The kinds differ only in the rule character and in the
/// bottom corners: a daily page keeps its side bars down to the bottom rule, weekly and
/// monthly pages leave the corners open; weekly pages rule with "-", the others with "_" so
/// that a printer can underline by overprinting.
constexpr FrameChars PlainFrameChars(ReportKind kind) {
  FrameChars c{'=', ' ', ' ', '|', '|', '|', '_', ' ', ' ', '+'};
  switch (kind) {
    case ReportKind::kDaily:
      c.bottomLeft = '|';
      c.bottomRight = '|';
      break;
    case ReportKind::kWeekly:
      c.rule = '-';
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
