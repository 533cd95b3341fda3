// The terminal given back when Ctrl-C or SIGTERM ends a run.
#pragma once

#include <string_view>

namespace solmek {

/// Saves the terminal's modes (standard input) and catches SIGINT and SIGTERM, each only
/// while it still has its default action (a signal the parent ignores, as under nohup,
/// stays ignored). When one arrives, the saved modes come back, the restore bytes are
/// written to standard output, and the signal then ends the program as it would have (exit
/// status 130 or 143). Calling it again changes nothing.
void CatchEndSignals();

/// Puts the actions found back.
void ReleaseEndSignals();

/// The bytes that give the screen back (leave the full screen, normal cursor, the size of
/// the start); empty while there is nothing to undo but the modes. At most 512 bytes.
void SetRestoreBytes(std::string_view bytes);

}  // namespace solmek
