// The report program's full screen on the curses session.
#pragma once

#include <memory>

#include "platform/terminal/terminal.h"

namespace solmek {

/// A terminal on standard input and output. Console lines and prompts are plain lines on the
/// shell's own screen, so they stay after the run; the full screen (curses, on the alternate
/// screen where the terminal has one) starts at the first operation of the pages. Restore()
/// (also run by the destructor, and in effect by Ctrl-C and SIGTERM) gives back the shell's
/// screen, modes, colours, cursor and size; after it the terminal writes plain lines like
/// the plain terminal.
std::unique_ptr<Terminal> MakeCursesTerminal();

}  // namespace solmek
