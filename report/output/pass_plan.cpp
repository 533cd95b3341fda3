// The plans of the report passes: the screen's note limit and the printed copy's values.
#include "report/output/pass_plan.h"

#include <utility>

namespace solmek {

PassPlan OptionsPlan(const RunSettings& settings) {
  PassPlan plan;
  // The order decides when several flags are set: screen wins over file, file over printer.
  // printerTakesPdf stays false here, so a printer plan sends the raw printer strings.
  plan.destination = settings.screenOut    ? PassDestination::kScreen
                     : settings.fileOut    ? PassDestination::kDiskFile
                     : settings.printerOut ? PassDestination::kPrinter
                                           : PassDestination::kStandardOutput;
  plan.screenRows = settings.screenRows;
  plan.noteLimit = settings.noteLimit;
  plan.title = settings.calendarPath;
  return plan;
}

PassPlan ScreenPlan(const RunSettings& settings, int screenRows, std::string title) {
  PassPlan plan;
  plan.destination = PassDestination::kScreen;
  plan.screenRows = screenRows;
  plan.noteLimit = settings.noteLimit;
  // Only ever lowers the limit; a smaller one from the settings stays.
  if (plan.noteLimit > screenRows - rules::kScreenNoteMargin) {
    plan.noteLimit = static_cast<int16_t>(screenRows - rules::kScreenNoteMargin);
  }
  plan.title = std::move(title);
  return plan;
}

PassPlan PrintedCopyPlan(const PassPlan& screen, bool printerTakesPdf) {
  // The copied note limit is the one already cut to the screen, so the printed copy cuts notes at
  // the same length.
  PassPlan plan = screen;
  plan.destination = PassDestination::kPrinter;
  plan.printerTakesPdf = printerTakesPdf;
  return plan;
}

}  // namespace solmek
