// The iCalendar reader of the solmek program: loads the iCalendar module on first use.
#include <new>

#include "report/ics/ics_reader.h"
#include "report/modules/module_tables.h"

namespace solmek {

ICalendarResult ReadICalendar(std::string_view content, const ICalendarSettings& settings,
                              AppointmentTable& table) {
  static const IcsModule& module = LoadModuleTable<IcsModule>(kIcsModuleSpec);
  bool outOfMemory = false;
  ICalendarResult result = module.readICalendar(content, settings, table, outOfMemory);
  if (outOfMemory) throw std::bad_alloc();
  return result;
}

}  // namespace solmek
