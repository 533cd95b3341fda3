// The report pass.
#include "report/output/report_writer.h"

namespace solmek {

PassResult WriteReport(RunSettings&, const AppointmentTable&, ReportOutput&, Terminal&) {
  return PassResult::kDone;
}

}  // namespace solmek
