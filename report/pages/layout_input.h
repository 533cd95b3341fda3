// What the three layouts read: the run's settings, the table, the frame, and the choices
// made for the destination before the pass.
#pragma once

#include <string>

#include "common/run_settings.h"
#include "report/pages/frame_chars.h"
#include "report/pages/page_frame.h"
#include "report/table/appointment_table.h"

namespace solmek {

/// A read-only view of one pass for the layouts. Nothing in it says where the pages go
/// beyond the frame characters and the line ends chosen for the destination.
struct LayoutInput {
  const RunSettings& settings;
  const AppointmentTable& table;
  const FrameChars& chars;
  const PageFrame& frame;
  /// "hh:mmt " (Am/Pm) or "hh:mm  " (24 hours), from the time format.
  std::string timePicture;
  /// The monthly title, weekday header and last cell line of each week row end with a
  /// carriage return alone, so that the rule printed next underlines them (on the printer).
  bool overprint = false;

  ReportKind Kind() const { return settings.reportKind; }
  const Appointment& Entry(int index) const { return table.At(index); }
  /// The date of entry `index`; the invalid day (after every date) beyond the table.
  DayNumber EntryDate(int index) const {
    return index >= 1 && index <= table.Count() ? StampDay(table.At(index).stamp) : kInvalidDay;
  }
};

}  // namespace solmek
