// The iCalendar reader of the solmek program: loads the iCalendar module on first use.
#include "report/ics/ics_reader.h"
#include "report/modules/module_tables.h"

namespace solmek {

ICalendarResult ReadICalendar(std::string_view content, const ICalendarSettings& settings,
                              AppointmentTable& table) {
  static const IcsModule& module = LoadModuleTable<IcsModule>(kIcsModuleSpec);
  return module.readICalendar(content, settings, table);
}

}  // namespace solmek
