// Every text the report program shows on the console, in one place. Texts that follow the ID
// string begin with ": "; the ID string itself comes from the defaults block at run time.
#pragma once

#include <string_view>

namespace solmek::msg {

// Progress lines, each written after the ID string.
inline constexpr std::string_view kTitle = ": SK+ Formatted SOLMEK";
inline constexpr std::string_view kReadingCalendar = ": CALendar Appointments being read ....";
inline constexpr std::string_view kExpandingRepeats = ": CALendar Repeats being processed ....";
inline constexpr std::string_view kSortingAppointments =
    ": CALendar Appointments being sorted ....";
inline constexpr std::string_view kReadingTasks = ": Resident TaskManager Tasks being read ....";
inline constexpr std::string_view kSortingTasks = ": Resident TaskManager Tasks being sorted ....";
inline constexpr std::string_view kRoutedTo = ": SOLMEK being routed to: ";
inline constexpr std::string_view kPrinterName = "Printer (LPT1)";
// The destination of a report that is a document on standard output (a pipe, a redirection).
inline constexpr std::string_view kStandardOutputName = "standard output";

// Prompts.
inline constexpr std::string_view kAnyKey = "Press any key to continue...";
inline constexpr std::string_view kPagePrompt =
    "Press <ESC> Exit; <Alt-P> Print Rpt; <other> Continue...";
inline constexpr std::string_view kCopyWillPrint =
    "Copy of report will also be printed ... Press any Key to Continue.";

// Warnings.
inline constexpr std::string_view kNoRepeats =
    "  *** Warning: - No Repeating Appointments Found. Possible Bad .APP File.";
inline constexpr std::string_view kNoMemoryNotes =
    "  *** Warning: Insufficient Memory to Process Notes";
inline constexpr std::string_view kNoMemoryRepeatNotes =
    "  *** Warning: Insufficient Memory to Process Repeating Notes";
inline constexpr std::string_view kMaxExceptions = "  *** Warning: Max Exceptions Exceeded";
inline constexpr std::string_view kTaskFileError =
    "  *** Warning: - Error Reading Resident TaskManager File!";
inline constexpr std::string_view kTaskFileName = "      File Name: ";
inline constexpr std::string_view kLimitExceeded = "  *** Warning: Appointment Limit Exceeded. ";
inline constexpr std::string_view kRecordsSkipped = " Appointment Records Skipped!";
inline constexpr std::string_view kPrinterNotReady =
    "  *** Warning: Printer Not Ready - Please Turn On Printer!";
inline constexpr std::string_view kEndBeforeBegin =
    "  *** Warning: - End Date < Begin Date --- Begin/End Date Forced Equal";
inline constexpr std::string_view kUnrecognizedOption = "Unrecognized option: ";
// A terminal too small for the pages: kTerminalTooSmall, its size ("70x20"), kSmallerThan,
// the size needed ("80x25"), kPlainLinesFollow.
inline constexpr std::string_view kTerminalTooSmall = "  *** Warning: - Terminal of ";
inline constexpr std::string_view kSmallerThan = " is smaller than the ";
inline constexpr std::string_view kPlainLinesFollow =
    " the pages need: the report follows as plain lines.";

// Fatal errors: "  *** ERROR! - " + text, then "  Enter: " + program name + kShortHelp.
inline constexpr std::string_view kErrorPrefix = "  *** ERROR! - ";
inline constexpr std::string_view kEnterPrefix = "  Enter: ";
inline constexpr std::string_view kShortHelp = "/? for Short Help.";
inline constexpr std::string_view kCalendarNotFound =
    " Not Found or Invalid Calendar File Specified.";
inline constexpr std::string_view kInvalidBeginDate = " Invalid Begin Date Specified.";
inline constexpr std::string_view kInvalidEndDate = " Invalid End Date Specified.";
// --entries outside 1 to rules::kMaxEntries, and a table too large for the memory.
inline constexpr std::string_view kInvalidEntries =
    " Invalid --entries Count Specified (1-10000000).";
inline constexpr std::string_view kNoMemoryForTable =
    " Appointment Entries: Insufficient Memory. Processing TERMINATED!";
// Memory that ran out while an iCalendar file (or a server's calendar) was read, after the
// name of the file or the URL; the table's places were all taken before.
inline constexpr std::string_view kNoMemoryForICalendar =
    ": Insufficient Memory Reading iCalendar File. Processing TERMINATED!";
inline constexpr std::string_view kRecordTooLarge =
    "SK+ Record Size Exceeded VEDNIX Limit. Processing TERMINATED!";

// The help screen; the first line is the ID string followed by kTitle.
inline constexpr std::string_view kHelpLines[] = {
    "Usage: SOLMEK [Options]",
    "Options: Space is required between /Option & Parameter ",
    "   /B MM/DD/YY    {Begin Date}           Default=Todays Date",
    "   /C filename    {Calendar}             Default=PERSONAL.APP",
    "   /D 1-365       {Dayily Report}        Default=1 Day",
    "   /E MM/DD/YY    {End Date}             Default=Begin Date+Days",
    "   /F [filename]  {File Out}             Default=Screen Output",
    "   /G             {Graphics Output}      Default=No Line Draw",
    "   /H             {Help}                 This Help Screen",
    "   /M [1-12]      {Monthly Reports}      Default=1 Month",
    "   /N [nn]        {Note Limit}           Default=No Notes",
    "   /P             {Print Output}         Default=Screen Output",
    "   /T [filename]  {Task File}            Default=RTM.DAT",
    "   /V             {Max Video}            Default=25 Lines",
    "   /W [1-52]      {Weekly Reports}       Default=1 Week",
    "   /?             {Help}                 This Help Screen",
};

// Fatal error texts of our own: a report file that would overwrite an input of the run.
inline constexpr std::string_view kOutputIsInput =
    ": is an input file of this run; the report is not written over it.";

// The printer: the title of the print job as the queue lists it.
inline constexpr std::string_view kPrintJobTitle = "SOLMEK report";
// The line after a printed report: kPrintedOn + queue + kPrintedAsJob + job id + ".".
inline constexpr std::string_view kPrintedOn = "  Printed on ";
inline constexpr std::string_view kPrintedAsJob = " as job ";

// Texts of the report pages.
inline constexpr std::string_view kWeekOf = "Week of: ";
inline constexpr std::string_view kToDoHeader = "            To Do's          ";
inline constexpr std::string_view kNotShown = " Appointments NOT Shown";
inline constexpr std::string_view kMore = " More";
inline constexpr std::string_view kHolidayMark = " Hol ";
inline constexpr std::string_view kBannerTime = "Title  ";
inline constexpr std::string_view kPastDue = "PAST DUE: ";
inline constexpr std::string_view kTaskDue = "Task Due: ";
inline constexpr std::string_view kNoteRemainder = " >> (Remainder of Note(s) Not Shown)";
inline constexpr std::string_view kTaskRemainder = ">>> (Remainder of Tasks / Note(s) Not Shown)";

// A calendar server that cannot be reached: followed by the date and time of the copy used.
inline constexpr std::string_view kServerNotReachable =
    "  *** Warning: - Calendar server not reachable, using the copy of ";
// A cache folder refused for the copies of calendars: followed by the folder and why.
inline constexpr std::string_view kCopyNotKept = "  *** Warning: - Calendar copy not kept: ";
// Memory that runs out while a calendar is fetched: after the URL and " - ".
inline constexpr std::string_view kNoMemoryForServerCalendar =
    "Insufficient Memory to fetch the calendar. Processing TERMINATED!";

// Warning of the iCalendar reader: followed by the file name, " - " and the parser's reason.
inline constexpr std::string_view kICalendarError =
    "  *** Warning: - Error Reading iCalendar File: ";
// Warning of the iCalendar reader for a time zone it cannot resolve: the name in between.
inline constexpr std::string_view kUnknownTimeZone = "  *** Warning: - Unknown Time Zone ";
inline constexpr std::string_view kTimesShownAsWritten = ", times shown as written";
// Warning of the iCalendar reader for a repeat rule's calendar scale (RSCALE) it cannot
// compute: the scale's name in between.
inline constexpr std::string_view kUnknownCalendarScale =
    "  *** Warning: - Unknown Calendar Scale ";
inline constexpr std::string_view kRepeatsLeftOut = ", its repeats left out";

}  // namespace solmek::msg
