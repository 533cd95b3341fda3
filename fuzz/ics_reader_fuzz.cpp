// Fuzz target: any bytes read as an iCalendar file must give entries or a reason, never a
// crash; and the events parsed one at a time give the entries of one tree of the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "report/ics/ics_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  solmek::ICalendarSettings settings{.beginDate = solmek::DayFromDate(1, 12, 2026),
                                     .endDate = solmek::DayFromDate(31, 12, 2026)};
  std::string_view content(reinterpret_cast<const char*>(data), size);
  solmek::AppointmentTable alone;
  solmek::AppointmentTable whole;
  solmek::ICalendarReadStats stats;
  solmek::ReadICalendarCounted(content, settings, alone, true, stats);
  solmek::ReadICalendarCounted(content, settings, whole, false, stats);
  if (alone.Count() != whole.Count() || alone.skipped != whole.skipped) std::abort();
  for (int i = 1; i <= alone.Count(); ++i) {
    const solmek::Appointment& a = alone.At(i);
    const solmek::Appointment& b = whole.At(i);
    if (a.kind != b.kind || a.stamp != b.stamp || a.text != b.text) std::abort();
  }
  return 0;
}
