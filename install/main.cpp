// The installer program.
#include "install/installer.h"

int main(int argc, char** argv) { return solmek::RunInstaller(argc, argv); }
