// The defaults fields as one table: the per-user file's names, the installer form's labels,
// the kind of each value, where it lives in the block, its range, and the words of the
// choices. The per-user file and the form both read their fields from here.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/defaults_block.h"
#include "common/option_rules.h"
#include "common/user_defaults.h"

namespace solmek {

/// What a field holds, and so how it is read, written and stepped.
enum class DefaultsValue {
  kFileName,
  kReport,
  kCount,
  kColour,
  kPrinter,
  kTimeFormat,
  kStart,
  kOnOff
};

/// One field of the defaults.
struct DefaultsField {
  UserField field;
  std::string_view name;       // in the per-user file
  std::string_view formLabel;  // on the form; empty for a field the form does not show
  DefaultsValue kind;
  size_t offset;    // in the block; unused for Entries
  int top = 0;      // colours: the highest number
  int minimum = 0;  // numbers
  int maximum = 0;
};

/// The form's fields in its cursor order, then the appointment table's limit. A colour
/// pair's label on the form names both its fields ("/" before the second), so each has its
/// own name in the file.
inline constexpr DefaultsField kDefaultsFields[] = {
    {UserField::kCalendarFile, "Appointment File Location", "Appointment File Location",
     DefaultsValue::kFileName, defaults_offset::kCalendarFile},
    {UserField::kOutputFile, "Default Output Disk File", "Default Output Disk File ",
     DefaultsValue::kFileName, defaults_offset::kOutputFile},
    {UserField::kReportKind, "Report Type", "Report Type", DefaultsValue::kReport,
     defaults_offset::kReportKind},
    {UserField::kPeriodCount, "Days/Weeks/Months to Preview", "Days/Weeks/Months to Preview",
     DefaultsValue::kCount, defaults_offset::kPeriodCount, 0, rules::kFormMinPeriodCount,
     rules::kFormMaxPeriodCount},
    {UserField::kStandardFore, "Standard Foreground", "Standard Fore/Background",
     DefaultsValue::kColour, defaults_offset::kStandardFore, 15},
    {UserField::kStandardBack, "Standard Background", "/", DefaultsValue::kColour,
     defaults_offset::kStandardBack, 7},
    {UserField::kMessageFore, "Message Foreground", "Message  Fore/Background",
     DefaultsValue::kColour, defaults_offset::kMessageFore, 15},
    {UserField::kMessageBack, "Message Background", "/", DefaultsValue::kColour,
     defaults_offset::kMessageBack, 7},
    {UserField::kPrinterSetup, "Printer Setup String", "Printer Setup String",
     DefaultsValue::kPrinter, defaults_offset::kPrinterSetup},
    {UserField::kPrinterTermination, "Printer Termination String", "Printer Termination String",
     DefaultsValue::kPrinter, defaults_offset::kPrinterTermination},
    {UserField::kPageLength, "Page Length", "Page Length:", DefaultsValue::kCount,
     defaults_offset::kPageLength, 0, rules::kFormMinPageLength, rules::kFormMaxPageLength},
    {UserField::kTimeFormat, "Time Format", "Time Format", DefaultsValue::kTimeFormat,
     defaults_offset::kTimeFormat},
    {UserField::kDailyStartTime, "Daily Start Time", "Daily Start Time", DefaultsValue::kStart,
     defaults_offset::kDailyStartTime},
    {UserField::kPrintEndTime, "Print End Time", "Print End Time", DefaultsValue::kOnOff,
     defaults_offset::kPrintEndTime},
    {UserField::kVideoMax, "Video Max", "Video Max", DefaultsValue::kOnOff,
     defaults_offset::kVideoMax},
    {UserField::kPrintNotes, "Print Notes", "Print Notes", DefaultsValue::kOnOff,
     defaults_offset::kPrintNotes},
    {UserField::kUseLineDraw, "Use Line Draw", "Use Line Draw", DefaultsValue::kOnOff,
     defaults_offset::kUseLineDraw},
    {UserField::kTaskFile, "Resident Task File Location", "Resident Task File Location",
     DefaultsValue::kFileName, defaults_offset::kTaskFile},
    {UserField::kEntries, "Entries", "", DefaultsValue::kCount, 0, 0, 1, rules::kMaxEntries},
};

/// The table's row of `field`.
constexpr const DefaultsField& DefaultsFieldOf(UserField field) {
  for (const DefaultsField& f : kDefaultsFields) {
    if (f.field == field) return f;
  }
  return kDefaultsFields[0];
}

/// The colour names by colour number, without the form's padding.
inline constexpr std::string_view kColourNames[] = {
    "Black", "Blue",    "Green",   "Cyan",    "Red",    "Magenta", "Brown",  "Lt Gray",
    "Gray",  "Lt Blue", "LtGreen", "Lt Cyan", "Lt Red", "LtMagta", "Yellow", "BrWhite"};
/// The report kinds by number (0 daily, 1 weekly, 2 monthly).
inline constexpr std::string_view kReportKindNames[] = {"Daily", "Weekly", "Monthly"};
/// An on/off field's words by value, and the time format's (0 24-hour, 1 am/pm).
inline constexpr std::string_view kOnOffNames[] = {"Off", "On"};
inline constexpr std::string_view kTimeFormatNames[] = {"24 Hr", "Am/Pm"};

}  // namespace solmek
