// The installer's main line.
#pragma once

namespace solmek {

/// One installer run; gives the exit code.
int RunInstaller(int argc, char** argv);

}  // namespace solmek
