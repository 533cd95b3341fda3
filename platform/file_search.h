// Finding a file the DOS way: as named, then in the program's own directory, then along PATH.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace solmek {

/// Looks for the regular file `name`: first as given, then in `ownDirectory`, then in each
/// directory of `pathList` (split at ":") in order; the last two only for a name that is not
/// absolute. Where the exact name is not in a directory, a file whose name matches it
/// ignoring case counts. Gives the name under which the file was found: the name itself when
/// found as given, else the directory joined with the name.
std::optional<std::string> FindFile(std::string_view name, std::string_view ownDirectory,
                                    std::string_view pathList);

/// The directory of the running program, from /proc/self/exe; empty when unknown.
std::string OwnDirectory();

}  // namespace solmek
