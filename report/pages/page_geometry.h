// Where a page of the paged destinations ends: its lines, the last of them the box's bottom
// border, and the line above it that says what did not fit.
#pragma once

#include "common/run_settings.h"

namespace solmek {

/// The bottom of a page of PageLength lines, counted in the lines written so far: the
/// notes-and-tasks box and its framed blank lines take the lines above the bottom border,
/// which is the page's last line. A page already past its length has no lines left (a
/// negative count), as a page too long for PageLength runs past it.
struct PageGeometry {
  int pageLength = 0;

  explicit PageGeometry(const RunSettings& settings) : pageLength(settings.pageLength) {}

  /// The lines above the bottom border.
  int LinesAboveBorder() const { return pageLength - 1; }
  /// Lines left above the border after `lines` lines.
  int LinesLeft(int lines) const { return LinesAboveBorder() - lines; }
  /// Whether `lines` lines reach the bottom border.
  bool Full(int lines) const { return LinesLeft(lines) <= 0; }
  /// Whether after `lines` lines at most one line is left above the border: the line that
  /// says the rest of a note or the tasks did not fit.
  bool OnlyRemainderLeft(int lines) const { return LinesLeft(lines) <= 1; }
};

}  // namespace solmek
