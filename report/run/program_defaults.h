// The defaults block inside this program file.
#pragma once

#include "common/defaults_block.h"

namespace solmek {

/// A read-only view of the program's own defaults block: the 337 bytes stored in the program
/// file, read at run time, so that patching the file changes the next run. Only the installer
/// writes them, in the program file.
DefaultsView ProgramDefaults();

}  // namespace solmek
