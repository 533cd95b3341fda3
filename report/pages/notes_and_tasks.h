// The lines of a page's notes-and-tasks box: task lines, note lines and remainder lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/run_settings.h"
#include "report/pages/page_geometry.h"
#include "report/pages/page_items.h"
#include "report/table/appointment_table.h"

namespace solmek {

/// Lists a page's items inside its notes-and-tasks box: one line for each task, the lines of
/// each note (the first with the item's date and time), and a remainder line where the page
/// ends first. Each line is the 77 characters between the box's bars. One per pass; it keeps
/// nothing from one page to the next but its buffers.
class NotesAndTasks {
 public:
  /// Notes show at most `noteLimit` lines each.
  NotesAndTasks(const RunSettings& settings, int noteLimit, const AppointmentTable& table,
                std::string timePicture);

  /// The box lines of `items` when `lineCounter` lines of the page (its body and the box
  /// header) come before them; the list stops above the page's bottom border.
  const std::vector<std::string>& Lines(const PageItemList& items, int lineCounter);

 private:
  /// The number of note lines to print for entry `index` (at most NoteLimit); leaves the
  /// line boundaries in noteBounds_.
  int SplitNote(int index);
  void AddLine(std::string_view content);
  void AddNoteLines(const PageItem& item, int first, int last);
  void AddTaskLine(const PageItem& item);

  const AppointmentTable& table_;
  const std::string timePicture_;
  const PageGeometry geometry_;
  const int noteLimit_;
  /// The page's lines so far, the box lines included.
  int lineCounter_ = 0;
  /// Note line boundaries of the note being listed; sized once for NoteLimit.
  std::vector<uint16_t> noteBounds_;
  std::vector<std::string> lines_;
};

}  // namespace solmek
