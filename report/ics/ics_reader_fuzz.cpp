// Fuzz target: any bytes read as an iCalendar file must give entries or a reason, never a
// crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "report/ics/ics_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  solmek::AppointmentTable table;
  solmek::ICalendarSettings settings{.beginDate = solmek::DayFromDate(1, 12, 2026),
                                     .endDate = solmek::DayFromDate(31, 12, 2026)};
  solmek::ReadICalendar(std::string_view(reinterpret_cast<const char*>(data), size), settings,
                        table);
  return 0;
}
