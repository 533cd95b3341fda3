// One report pass: routing, frame characters, the prepared frame lines, the page state and
// the layout of the report kind.
#pragma once

#include "common/run_settings.h"
#include "platform/terminal/terminal.h"
#include "report/table/appointment_table.h"
#include "report/output/report_output.h"

namespace solmek {

/// How a pass ended.
enum class PassResult { kDone, kEscape };

/// Writes the whole report to `output`. The routing line goes to `terminal`; on the screen the
/// pages are shown and paused on `terminal`. Gives kEscape when Esc was pressed at a pause.
PassResult WriteReport(RunSettings& settings, const AppointmentTable& table,
                       ReportOutput& output, Terminal& terminal);

}  // namespace solmek
