// The storage of the defaults block. It is initialised data of the program file, laid out
// byte for byte; the installer finds it by its ID string and rewrites it there. It is not
// const, so the compiler cannot fold the shipped values into the code: every read goes to
// these bytes. Nothing in the program writes them: the only accessor gives a read-only view.
#include "report/run/program_defaults.h"

namespace solmek {
namespace {

[[gnu::used]] DefaultsBytes gDefaultsStorage = ShippedDefaults();

}  // namespace

DefaultsView ProgramDefaults() { return DefaultsView(gDefaultsStorage.data()); }

}  // namespace solmek
