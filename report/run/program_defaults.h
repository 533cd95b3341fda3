// The defaults block inside this program file.
#pragma once

#include "common/defaults_block.h"

namespace solmek {

/// A view of the program's own defaults block: the 337 bytes stored in the program file,
/// read at run time, so that patching the file changes the next run.
DefaultsBlock ProgramDefaults();

}  // namespace solmek
