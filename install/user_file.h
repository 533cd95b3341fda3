// Writing the per-user defaults file: the whole file at once, never a part of it.
#pragma once

#include <functional>
#include <string>

namespace solmek {

/// The file a store of the per-user file at `path` writes, or why none may be written.
struct UserFileTarget {
  /// `path` itself; when `path` is a symbolic link (a file kept in a dotfiles folder), the
  /// file it leads to, so that the link stays a link.
  std::string file;
  bool throughLink = false;
  /// Why nothing may be written; empty when `file` may be.
  std::string error;
};

/// Where a store of `path` writes. A link there is followed only to a regular file of the
/// user's own; a link to nothing, to a folder or to a file of another user is refused. When
/// the program runs as root, a link anywhere on the way (a folder of the path, or one the
/// links lead through) is followed only when the link and what it leads to are root's.
UserFileTarget ResolveUserFile(const std::string& path);

/// Writes `text` as the file `path` (its target when it is a link, see ResolveUserFile): its
/// folders made first (mode 0700), the text written to a temporary file beside it (mode 0600)
/// and renamed over it. Temporary files of earlier runs that were killed (our name pattern
/// beside the file, the user's own, older than this process) are removed first. An end signal
/// before the rename removes the temporary file; `committing` is called just before the
/// rename, from which on the store is not taken back. On failure the file is as it was, no
/// temporary file is left, and the reason is given back; empty on success.
std::string WriteUserFile(const std::string& path, const std::string& text,
                          const std::function<void()>& committing = {});

}  // namespace solmek
