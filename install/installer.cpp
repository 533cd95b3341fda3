// The installer's main line.
#include "install/installer.h"

namespace solmek {

int RunInstaller(int, char**) { return 0; }

}  // namespace solmek
