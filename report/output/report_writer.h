// One report pass: the destination's choices, the frame, and the layout of the report kind
// handing its pages to the sink of the destination.
#pragma once

#include "common/run_settings.h"
#include "platform/terminal/terminal.h"
#include "report/output/pass_plan.h"
#include "report/output/pass_result.h"
#include "report/output/report_output.h"
#include "report/table/appointment_table.h"

namespace solmek {

/// Writes the whole report to `output`, to the destination of `plan` with its values. The
/// routing line goes to `terminal`; on the screen the pages are shown and paused on
/// `terminal`. Gives kEscape when Esc was pressed at a pause, kCopyAsked when Alt-P asked for
/// a printed copy.
PassResult WriteReport(const RunSettings& settings, const PassPlan& plan,
                       const AppointmentTable& table, ReportOutput& output, Terminal& terminal);

/// The pass the options chose as they stand (OptionsPlan), for a pass without a run.
PassResult WriteReport(const RunSettings& settings, const AppointmentTable& table,
                       ReportOutput& output, Terminal& terminal);

}  // namespace solmek
