// The netrc entry a login to a host takes, found only to name it in messages: the transfer
// library reads the file itself for the password.
#pragma once

#include <string>
#include <string_view>

namespace solmek {

struct NetrcEntry {
  bool found = false;
  bool isDefault = false;  // the "default" entry, not a "machine" one
  std::string machine;
  std::string login;
};

/// The entry of a netrc file's text for `host` (case ignored): the first "machine" entry of
/// that host, with `login` when one is given, else the "default" entry. Passwords are skipped,
/// never kept.
NetrcEntry FindNetrcEntry(std::string_view netrcText, std::string_view host,
                          std::string_view login);

}  // namespace solmek
