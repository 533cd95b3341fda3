// The installed defaults decoded into the run settings.
#include "common/run_settings.h"

namespace solmek {

// Must run after the user defaults are applied to the block, because each value is read here once
// and later changes to the block are not seen. Members not listed, such as `entries`, keep the
// header's initial values, so an Entries number from the user file has to be assigned afterwards.
RunSettings::RunSettings(DefaultsView installed)
    : idString(installed.IdString()),
      calendarFile(installed.CalendarFile()),
      outputFile(installed.OutputFile()),
      taskFile(installed.TaskFile()),
      tasksFirst(installed.TasksFirst()),
      periodCount(installed.PeriodCount()),
      reportKind(static_cast<ReportKind>(installed.ReportKindByte())),
      standardFore(installed.StandardFore()),
      standardBack(installed.StandardBack()),
      messageFore(installed.MessageFore()),
      messageBack(installed.MessageBack()),
      printerSetup(installed.PrinterSetup()),
      printerTermination(installed.PrinterTermination()),
      pageLength(installed.PageLength()),
      dailyStartTime(installed.DailyStartTime()),
      useLineDraw(installed.UseLineDraw()),
      videoMax(installed.VideoMax()),
      printNotes(installed.PrintNotes()),
      timeFormat(installed.TimeFormat()),
      printEndTime(installed.PrintEndTime()) {}

}  // namespace solmek
