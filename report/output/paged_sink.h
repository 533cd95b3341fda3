// A disk file, the printer or standard output as the destination of a report: pages closed
// by the notes-and-tasks box, filled to the page length and ended with a form feed.
#pragma once

#include <string>

#include "common/run_settings.h"
#include "report/output/report_output.h"
#include "report/pages/frame_chars.h"
#include "report/pages/notes_and_tasks.h"
#include "report/pages/page_frame.h"
#include "report/pages/page_geometry.h"
#include "report/pages/page_sink.h"
#include "report/table/appointment_table.h"

namespace solmek {

/// Writes every page whole: its lines, two empty lines, the box header, the box's item lines,
/// framed blank lines down to the page's bottom border (`PageGeometry`), the border and a
/// form feed; then flushes the output. A page too long for PageLength gets no blank lines
/// and runs past it.
class PagedSink final : public PageSink {
 public:
  /// Notes show at most `noteLimit` lines each.
  PagedSink(const RunSettings& settings, int noteLimit, const AppointmentTable& table,
            const FrameChars& chars, const PageFrame& frame, std::string timePicture,
            ReportOutput& output);

  SinkAnswer TakePage(const Page& page) override;

 private:
  void Write(const PageLine& line);
  void WriteLine(std::string_view text);

  const FrameChars& chars_;
  const PageFrame& frame_;
  const PageGeometry geometry_;
  ReportOutput& output_;
  NotesAndTasks box_;
};

}  // namespace solmek
