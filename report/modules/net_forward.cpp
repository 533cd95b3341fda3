// The calendars on servers of the solmek program: their functions, made from net_functions.inc,
// load their module on first use. Whether a name is a URL at all is answered without it
// (calendar_url.cpp).
#include "report/modules/module_forward.h"

namespace solmek {

#define SOLMEK_MODULE_FUNCTION(name, result, params) \
  SOLMEK_MODULE_FORWARD(NetModule, name, result, params)
#include "report/modules/net_functions.inc"
#undef SOLMEK_MODULE_FUNCTION

}  // namespace solmek
