// The CP437 line-drawing characters the two programs frame their pages and boxes with, named
// by shape.
#pragma once

namespace solmek::box {

inline constexpr char kHorizontal = '\xC4';  // single line across
inline constexpr char kVertical = '\xB3';    // single line down
inline constexpr char kTopLeft = '\xDA';     // single corners
inline constexpr char kTopRight = '\xBF';
inline constexpr char kBottomLeft = '\xC0';
inline constexpr char kBottomRight = '\xD9';
inline constexpr char kLeftTee = '\xC3';  // single tees and crossing
inline constexpr char kRightTee = '\xB4';
inline constexpr char kCross = '\xC5';
inline constexpr char kDoubleHorizontal = '\xCD';
inline constexpr char kDoubleTopLeft = '\xD5';  // double line across, single line down
inline constexpr char kDoubleTopRight = '\xB8';

}  // namespace solmek::box
