// The full-screen terminal on ncurses, and the key reader both programs share.
#pragma once

#include <memory>

#include "platform/terminal.h"

namespace solmek {

/// The full screen of a terminal on standard input and output. Curses starts at the first
/// operation that needs the screen, so a run that only prints its help or version never
/// switches screens. Restore() (also run by the destructor, and in effect by Ctrl-C and
/// SIGTERM) gives back the shell's screen, modes, colours, cursor and size; after it the
/// terminal writes plain lines like the plain terminal.
std::unique_ptr<Terminal> MakeCursesTerminal();

/// One key from the curses screen as a key word: Esc alone is Esc, Esc followed by a letter
/// or digit is Alt with it, function and cursor keys give their PC words. Window size
/// changes are no keys and are skipped. Curses must be running (initscr or newterm).
KeyWord ReadCursesKey();

}  // namespace solmek
