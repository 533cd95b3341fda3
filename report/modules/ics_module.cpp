// The entry point of the iCalendar module.
#include <new>

#include "report/ics/ics_reader.h"
#include "report/modules/module_tables.h"

namespace {

// Memory running out becomes a flag here and the result is left empty. ReadICalendar in the
// program checks the flag straight after the call and throws its own std::bad_alloc, so the empty
// result never reaches a caller.
solmek::ICalendarResult ReadWithinTheModule(std::string_view content,
                                            const solmek::ICalendarSettings& settings,
                                            solmek::AppointmentTable& table, bool& outOfMemory) {
  outOfMemory = false;
  try {
    return solmek::ReadICalendar(content, settings, table);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
    return {};
  }
}

}  // namespace

extern "C" const solmek::ModuleHeader* solmek_ics_module() {
  static const solmek::IcsModule table{solmek::HeaderOf<solmek::IcsModule>(), &ReadWithinTheModule};
  return &table;
}
