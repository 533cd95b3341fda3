// Writing the per-user defaults file: the whole file at once, never a part of it.
#pragma once

#include <functional>
#include <string>

namespace solmek {

/// Writes `text` as the file `path`: its
/// folders made first (mode 0700), the text written to a temporary file beside it (mode 0600)
/// and renamed over it. Temporary files of earlier runs that were killed (our name pattern
/// beside the file, the user's own, older than this process) are removed first. An end signal
/// before the rename removes the temporary file; `committing` is called just before the
/// rename, from which on the store is not taken back. On failure the file is as it was, no
/// temporary file is left, and the reason is given back; empty on success.
std::string WriteUserFile(const std::string& path, const std::string& text,
                          const std::function<void()>& committing = {});

}  // namespace solmek
