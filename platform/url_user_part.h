// The user part of a URL ("alice:password@" in https://alice:password@host/cal.ics): taken out
// of every text that is shown, masked on the installer's form, and made readable for a URL
// parser.
//
// The user part runs from behind "://" to the last "@" before the host's end (the first "/",
// "?" or "#", or the end of the line), so that a password holding a raw "@" stays whole.
#pragma once

#include <string>
#include <string_view>

namespace solmek {

/// What the form shows in place of a password.
inline constexpr std::string_view kPasswordMask = "***";

/// `text` as it may be shown: every URL in it (a scheme, "://", ...) without its user part, so
/// that neither a password nor a login name is shown; any other text as it is. Where the host
/// is not one a URL can have (its port not a number, as when a password holds a raw "/"),
/// everything up to the last "@" of the line is taken for the user part, so that a password
/// is not shown even from a URL that cannot be read. A text may lose more than a user part
/// that way (an "@" later on the line), never less.
std::string ShownLocation(std::string_view text);

/// A location as the installer's form shows it: a URL's password (behind the user name's ":")
/// replaced by kPasswordMask, the user name kept so that the field still says whose login it
/// holds; any other location as it is.
std::string MaskedPassword(std::string_view location);

/// `edited`, typed over MaskedPassword(`stored`), as it is to be stored: where its password is
/// still kPasswordMask, `stored`'s password takes its place, so that editing the rest of the
/// URL keeps the login. Any other text as it was typed.
std::string WithPasswordRestored(std::string_view edited, std::string_view stored);

/// `url` with every "@" inside its user part written "%40", for URL parsers that end the user
/// part at its first "@".
std::string WithUserPartEncoded(std::string_view url);

}  // namespace solmek
