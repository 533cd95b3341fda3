// The report program's main line.
#pragma once

namespace solmek {

/// One report run from the command line; gives the exit code.
int RunReport(int argc, char** argv);

}  // namespace solmek
