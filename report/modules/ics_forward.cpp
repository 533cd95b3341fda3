// The iCalendar reader of the solmek program: its functions, made from ics_functions.inc, load
// the iCalendar module on first use.
#include "report/modules/module_forward.h"

namespace solmek {

#define SOLMEK_MODULE_FUNCTION(name, result, params) \
  SOLMEK_MODULE_FORWARD(IcsModule, name, result, params)
#include "report/modules/ics_functions.inc"
#undef SOLMEK_MODULE_FUNCTION

}  // namespace solmek
