// The help texts of the entry form.
#include "install/help_texts.h"

namespace solmek {

// Holds the help texts of the entry form and looks them up by topic number. A field carries its
// number in helpTopic; when help is asked for, the installer passes it to FindHelpTopic and shows
// the title and lines in a window. The table is a static local, built on the first call and kept
// until the program ends, and its string views point at literals, so references and pointers to
// topics stay valid. A topic may have at most 6 lines of 66 characters, a limit that the table
// itself does not enforce but the form's tests do. Texts that state ranges or choices, such as 1
// to 365 for the period count or 7:00 to 9:00 for the start time, repeat rules kept in code and
// have to change with them.
const std::vector<HelpTopic>& HelpTopics() {
  static const std::vector<HelpTopic> kTopics = {
      {1,
       "Default Datafile Path & Filename",
       {"The appointment calendar that solmek reads when /C is not given.",
        "A name without a directory is looked for in the current directory,",
        "then in the directory of solmek, then along PATH.",
        "Names are case-sensitive: type them exactly as they are on disk.",
        "Example: /home/ann/cal/PERSONAL.APP"}},
      {2,
       "Default Output Disk File Name",
       {"The report file solmek writes when /F is given without a name.",
        "A name without a directory is written in the current directory.",
        "An existing file of that name is replaced.", "Example: PERSONAL.RPT"}},
      {3,
       "Default Report Type",
       {"The kind of report when the command line gives none of /D, /W, /M:",
        "  Daily   one page per day with half-hour slots and To Do's",
        "  Weekly  Monday to Sunday on one page", "  Monthly a month grid starting on Sunday",
        "Press + or Space for the next choice, - for the previous one."}},
      {4,
       "Default Days/Weeks/Months to Preview ",
       {"How many days, weeks or months a report covers when /D, /W or /M",
        "is given without a count, or when no report option is given.",
        "The unit follows the report type. Type a number from 1 to 365.",
        "Example: 2 with a weekly report gives two weekly pages."}},
      {5,
       "Default Screen Colors ",
       {"Colors of a report shown on the screen: Standard is the report",
        "text, Message the line that asks for a key between pages.",
        "The first choice is the text color (16 colors), the second the",
        "background (8 colors). The sample box shows the result at once.",
        "Press + or Space for the next color, - for the previous one."}},
      {6,
       "Print Initialization / Termination Strings ",
       {"Setup is sent to the printer as one line before a printed report;",
        "Termination is sent at the end of a run that printed.",
        "Leave a string empty to send nothing. Up to 29 characters each;",
        "they are sent exactly as typed."}},
      {7,
       "Default Print Page Length ",
       {"Lines per page of a report written to a disk file or printed.",
        "Each page is filled to this length, closed by the notes and tasks",
        "box and ended with a form feed. Type a number from 0 to 999.",
        "Example: 66 lines for 11-inch paper at 6 lines per inch."}},
      {8,
       "Default Daily Start Time",
       {"The time of the first half-hour slot on a daily page.",
        "The choices are 7:00, 7:30, 8:00, 8:30 and 9:00; the 24 slots",
        "then cover twelve hours. It is shown in the chosen time format.",
        "Press + or Space for a later time, - for an earlier one."}},
      {9,
       "Default Time Format",
       {"How times are printed in reports:",
        "  Am/Pm  12-hour times with a or p, for example 02:30p",
        "  24 Hr  24-hour times, for example 14:30", "Press + , Space or - to switch."}},
      {10,
       "Default Video Max",
       {"On: show screen reports with the largest number of lines the",
        "terminal offers (50 where it can be set); the size is put back at",
        "the end. Off: keep the terminal's size. /V turns it on for a run.",
        "Press + , Space or - to switch."}},
      {11,
       "Print Note Option ",
       {"On: the notes attached to appointments are printed with them.",
        "Off: only the appointments are printed. /N turns notes on for one",
        "run and can limit the number of lines of each note.", "Press + , Space or - to switch."}},
      {12,
       "Use Line Draw ",
       {"On: pages are framed with line-drawing characters.",
        "Off: pages are framed with plain characters, which every printer",
        "can print. /G turns line drawing on for one run.", "Press + , Space or - to switch."}},
      {13,
       "Default Resident Task Manager File ",
       {"The task file that solmek reads when /T is given without a name.",
        "Tasks are only read when /T is given. The name is looked for",
        "like the appointment file; it is case-sensitive.", "Example: RTM.DAT"}},
      {14,
       "Print End Times Option",
       {"On: appointments on weekly pages show their end time as well as",
        "their start time. Off: only the start time is shown.", "Press + , Space or - to switch."}},
  };
  return kTopics;
}

// The lookup goes by the stored number and not by position, so the order of the table does not
// matter to it. If two topics had the same number, the first would be returned. With 14 entries
// and one call per help request, a linear search is enough.
const HelpTopic* FindHelpTopic(int number) {
  for (const HelpTopic& t : HelpTopics()) {
    // The address is that of the element in the static table, because t is a reference; with a
    // copy it would dangle after the return. The caller must not delete it.
    if (t.number == number) return &t;
  }
  // An unknown number such as 0 or 15 gives null, which callers have to test before using the
  // topic; the installer beeps and opens no window.
  return nullptr;
}

}  // namespace solmek
