// The full-screen terminal on ncurses, and the key reader both programs share.
#pragma once

#include <memory>

#include "platform/terminal.h"

namespace solmek {

/// A terminal on standard input and output. Console lines and prompts are plain lines on the
/// shell's own screen, so they stay after the run; the full screen (curses, on the alternate
/// screen where the terminal has one) starts at the first operation of the pages. Restore()
/// (also run by the destructor, and in effect by Ctrl-C and SIGTERM) gives back the shell's
/// screen, modes, colours, cursor and size; after it the terminal writes plain lines like
/// the plain terminal.
std::unique_ptr<Terminal> MakeCursesTerminal();

/// One key from the curses screen as a key word: Esc alone is Esc, Esc followed by a letter
/// or digit is Alt with it, function and cursor keys give their PC words. Window size
/// changes are no keys and are skipped. Curses must be running (initscr or newterm).
KeyWord ReadCursesKey();

}  // namespace solmek
