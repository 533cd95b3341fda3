// What the layouts of one report pass share: the settings, the table, the output, the frame,
// the page state, and the page routines they all call.
#pragma once

#include <string_view>
#include <vector>

#include "common/run_settings.h"
#include "platform/terminal/terminal.h"
#include "report/table/appointment_table.h"
#include "report/output/frame_chars.h"
#include "report/output/page_frame.h"
#include "report/output/page_state.h"
#include "report/output/report_output.h"
#include "report/output/report_writer.h"

namespace solmek {

/// One pass. Built by WriteReport, handed to the layout of the report kind.
struct ReportPass {
  ReportPass(RunSettings& s, const AppointmentTable& t, ReportOutput& o, Terminal& term)
      : settings(s), table(t), output(o), terminal(term) {}

  RunSettings& settings;
  const AppointmentTable& table;
  ReportOutput& output;
  Terminal& terminal;

  FrameChars chars = kLineDrawChars;
  PageFrame frame;
  PageState state;
  PageItemList items;
  /// Note line boundaries of the note being printed; sized once per pass for NoteLimit.
  std::vector<uint16_t> noteBounds;
  /// First row of the body window on the screen (6, or 8 for a monthly page).
  int bodyTop = 6;

  bool OnScreen() const { return settings.screenOut; }
  /// Screen effects (windows, clearing, colours, pauses) happen only on a real screen.
  bool Visible() const { return OnScreen() && terminal.Interactive(); }
  ReportKind Kind() const { return settings.reportKind; }

  void Write(std::string_view bytes) { output.Write(bytes); }
  void WriteLine(std::string_view line) {
    output.Write(line);
    output.Write("\r\n");
  }
  /// The line end of monthly title and header lines: a carriage return alone on the
  /// printer, so that the rule printed next underlines them.
  std::string_view MonthlyLineEnd() const { return settings.ToPrinter() ? "\r" : "\r\n"; }

  const Appointment& Entry(int index) const { return table.At(index); }
  /// The date of entry `index`; the invalid day (after every date) beyond the table.
  DayNumber EntryDate(int index) const {
    return index >= 1 && index <= table.Count() ? StampDay(table.At(index).stamp) : kInvalidDay;
  }
};

/// Starts a page of any kind: the header, the kind's title line and its separator. `title` is
/// the text between the bars of a daily heading (date and banner) or the month and year of a
/// monthly page; a weekly page titles itself with the current date.
void StartPage(ReportPass& pass, std::string_view title);

/// Appends every entry from the entry position on that is dated before the begin date (the
/// past-due tasks) to the page's items and moves the position past them. Gives the date of
/// the first entry not taken.
DayNumber CollectEarlyEntries(ReportPass& pass);

/// The pause between screenfuls (endOfPage false) and at the end of a page (true). kEscape
/// when Esc was pressed at the end of a page.
PassResult ScreenPause(ReportPass& pass, bool endOfPage);

/// Counts one body line; on the screen, pauses when the screenful is full.
void CountBodyLine(ReportPass& pass);

/// Ends a page: the notes-and-tasks box on paged output, the end-of-page pause on the
/// screen.
PassResult ClosePage(ReportPass& pass);

/// The notes-and-tasks box of a page with `count` items, filled to PageLength lines and
/// ended with a form feed.
void PrintNotesAndTasks(ReportPass& pass, int count);

/// The number of note lines to print for entry `index` (at most NoteLimit); leaves the line
/// boundaries in pass.noteBounds.
int SplitNote(ReportPass& pass, int index);

/// Writes note lines first..last of the item's entry.
void PrintNoteLines(ReportPass& pass, const PageItem& item, int first, int last);

/// Writes the item's task line.
void PrintTaskLine(ReportPass& pass, const PageItem& item);

PassResult PrintDailyReport(ReportPass& pass);
PassResult PrintWeeklyReport(ReportPass& pass);
PassResult PrintMonthlyReport(ReportPass& pass);

/// The text of an entry as the weekly and monthly grids show it: from character 1, or for an
/// entry with an end time, from just after the first blank among characters 3 to 10
/// (character 3 when there is none), which leaves out its leading time range.
std::string_view TextAfterEndTime(std::string_view text);

/// Three-letter English day and month names.
std::string_view DayAbbrev(DayNumber day);
std::string_view MonthName(int month);

}  // namespace solmek
