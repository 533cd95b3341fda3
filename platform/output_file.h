// Report files opened at the start of a run but emptied only when the report is written, so
// that a run that ends early with an error leaves an earlier report of the same name intact.
#pragma once

#include <cstdio>
#include <string>

namespace solmek {

/// Opens `path` for writing, creating it when missing, without emptying it; null with the
/// system's error number in `err` when it cannot be opened.
FILE* OpenOutputFile(const std::string& path, int& err);

/// Empties an opened output file before the first byte of the report (a device such as
/// /dev/null or /dev/full is left as it is); false with the error number in `err`.
bool EmptyOutputFile(FILE* file, int& err);

}  // namespace solmek
