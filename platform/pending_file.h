// The one file an end signal removes before the program ends: a report's temporary file
// while it is written, so that Ctrl-C or SIGTERM leaves no hidden file beside the report.
#pragma once

#include <string_view>

namespace solmek {

/// From now on an end signal removes the file at `path` (one at a time; a later call takes
/// its place). A name longer than the system's path limit is not kept.
void RemoveOnEndSignal(std::string_view path);

/// The file is complete or gone: an end signal removes nothing.
void KeepOnEndSignal();

/// Removes the file named by RemoveOnEndSignal, if any. Async-signal-safe: for the end
/// signals' handler.
void RemovePendingFile();

}  // namespace solmek
