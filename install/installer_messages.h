// Every text the installer shows, in one place. The program file's name and the ID string
// are put in by the caller.
#pragma once

#include <string_view>

namespace solmek::install_msg {

/// The file the installer patches.
inline constexpr std::string_view kTargetName = "solmek";

// Title screen: kTitle + IdString + " " in the top border.
inline constexpr std::string_view kTitle = " Installation Program for ";

// Status line.
inline constexpr std::string_view kOpening = "Opening ";  // + kTargetName
inline constexpr std::string_view kFindingId = "...Finding ID string";
inline constexpr std::string_view kLoading = "Loading defaults...";
inline constexpr std::string_view kStoring = "Storing defaults ...";
inline constexpr std::string_view kFormKeys = "<F1> Help; <F10> Save & Exit; <ESC> Cancel & Exit";
inline constexpr std::string_view kHelpKeys = "<ESC> or <Enter> Returns to Editing Defaults";
inline constexpr std::string_view kFormKeysAfterHelp =
    "<F1> Help; <F2> Restore Defaults; <F10> Save & Exit; <ESC> Cancel & Exit";

// Final lines.
inline constexpr std::string_view kSuccess = "Defaults successfully installed for ";  // + IdString
// The line after kSuccess: + the full path of the program file written.
inline constexpr std::string_view kChangedFile = "Program file changed: ";
inline constexpr std::string_view kCancelled = "VEDNIX Installation Cancelled";
// solinst --user: the top border's addition, and the final lines.
inline constexpr std::string_view kUserTitle = "- per-user defaults ";
inline constexpr std::string_view kUserSuccess = "Defaults of this user saved for ";  // + IdString
inline constexpr std::string_view kUserFile = "Per-user defaults file written: ";     // + its name
// The line after kUserFile when the per-user file is a link: + the file written.
inline constexpr std::string_view kUserLinkTarget = "It is a link, kept; the file written: ";
inline constexpr std::string_view kLinesNotTaken = "Lines of the old file not taken:";
inline constexpr std::string_view kNoUserFile =
    "No per-user defaults file: neither XDG_CONFIG_HOME nor HOME is set";
inline constexpr std::string_view kCannotWriteUser = "Cannot write the per-user defaults file ";
inline constexpr std::string_view kCannotReadUser = "Cannot read the per-user defaults file ";
// The program file of --user is only read.
inline constexpr std::string_view kCannotOpenToRead = "Cannot open for reading: ";

// The error screen: kErrorTitle, then one of the texts below.
inline constexpr std::string_view kErrorTitle = "Error!";
inline constexpr std::string_view kNotFound = " not found in current directory or in current PATH";
inline constexpr std::string_view kVersionMismatch = "Version Mismatch with ";  // + IdString

// Failures of the file itself, each followed by the file name, ": " and the system's reason.
inline constexpr std::string_view kCannotOpen = "Cannot open for reading and writing: ";
inline constexpr std::string_view kCannotSearch = "Cannot read while finding the ID string: ";
inline constexpr std::string_view kCannotLoad = "Cannot load the defaults from ";
inline constexpr std::string_view kCannotStore = "Cannot store the defaults into ";
inline constexpr std::string_view kNothingWritten = "Nothing was written.";
inline constexpr std::string_view kMayBeDamaged =
    "The file may be damaged: copy the program file again before using it.";
inline constexpr std::string_view kNoTerminal = "solinst needs a terminal to show its form.";

// File status reasons of our own (the rest come from the system).
inline constexpr std::string_view kReadShort = "the file ends inside the defaults block";
inline constexpr std::string_view kWrittenShort = "fewer bytes were written than the block holds";
inline constexpr std::string_view kNoMemory = "not enough memory for the search buffer";
inline constexpr std::string_view kNotRegular = "not a regular file";

// Why the per-user file is not written through a link: the link's name, kLinkTo, the file
// it leads to and one of the three after it; or a link's name and one of the two below.
inline constexpr std::string_view kLinkTo = ": a link to ";
inline constexpr std::string_view kLinkTargetMissing = ", which is not there";
inline constexpr std::string_view kLinkTargetNotRegular =
    ", which is no regular file; a link is written through only to a regular file";
inline constexpr std::string_view kLinkTargetOfAnother =
    ", a file of another user; a link is written through only to a file of one's own";
inline constexpr std::string_view kLinkNotRoots =
    ": a link of a user other than root; not followed when running as root";
inline constexpr std::string_view kLinkToNotRoots =
    ": a link to a file or folder of a user other than root; not followed when running as root";

// The entry form's own messages.
inline constexpr std::string_view kOutOfRange = "Number is out of range.";
inline constexpr std::string_view kBadNumber = "Invalid number format.";

}  // namespace solmek::install_msg
