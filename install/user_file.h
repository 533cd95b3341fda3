// Writing the per-user defaults file: the whole file at once, never a part of it.
#pragma once

#include <string>

namespace solmek {

/// Writes `text` as the file `path`: its folders made first (mode 0700), the text written to
/// a temporary file beside it (mode 0600) and renamed over `path`. On failure the file is as
/// it was, no temporary file is left, and the reason is given back; empty on success.
std::string WriteUserFile(const std::string& path, const std::string& text);

}  // namespace solmek
