// The report output to the printer: one raw job on the default CUPS destination.
#pragma once

#include <memory>
#include <string>

#include "report/output/report_output.h"

namespace solmek {

/// Opens a print job for the report; the bytes written reach the printer unchanged. When the
/// job cannot be created, the output is failed from the start: Error() names the printer and
/// the reason. Failed writes are kept as the first error and reported by Close(); after a
/// successful Close(), Printed() names the queue and the job.
std::unique_ptr<ReportOutput> OpenPrinterOutput(const std::string& jobTitle);

}  // namespace solmek
