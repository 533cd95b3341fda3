// The netrc entry of a host.
#include "report/net/netrc_entry.h"

#include <vector>

#include "platform/text.h"

namespace solmek {
namespace {

// The file's tokens: words between blanks, or quoted with backslash escapes; a "macdef"
// body (up to an empty line) is no tokens.
std::vector<std::string> Tokens(std::string_view text) {
  std::vector<std::string> tokens;
  size_t at = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (at < text.size()) {
    while (at < text.size() && blank(text[at])) ++at;
    if (at >= text.size()) break;
    std::string token;
    // A quote opens a quoted token only at the token's start; inside a bare word it is an ordinary
    // character.
    if (text[at] == '"') {
      for (++at; at < text.size() && text[at] != '"'; ++at) {
        // The backslash is dropped and the next character taken as it is, so "a\"b" gives a"b and
        // an escaped quote does not end the token.
        if (text[at] == '\\' && at + 1 < text.size()) ++at;
        token += text[at];
      }
      ++at;
    } else {
      while (at < text.size() && !blank(text[at])) token += text[at++];
    }
    if (token == "macdef") {
      size_t end = text.find("\n\n", at);
      at = end == std::string_view::npos ? text.size() : end + 2;
      continue;
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

}  // namespace

// Gathers the entries in file order, then searches twice: a machine entry for the host wins over a
// default one wherever it stands. Within each search the first match counts, and an empty login
// matches any entry.
NetrcEntry FindNetrcEntry(std::string_view netrcText, std::string_view host,
                          std::string_view login) {
  std::vector<std::string> tokens = Tokens(netrcText);
  std::vector<NetrcEntry> entries;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    if (t == "machine" && i + 1 < tokens.size()) {
      // Stepping over the name here keeps a machine called "login" from being read as a keyword.
      entries.push_back({.found = true, .machine = tokens[++i]});
    } else if (t == "default") {
      entries.push_back({.found = true, .isDefault = true});
    } else if ((t == "login" || t == "password" || t == "account") && i + 1 < tokens.size()) {
      // The value is consumed for all three keywords, so a password that reads "machine" does not
      // start a new entry. Only the login is stored, and one before the first entry is ignored.
      ++i;
      if (t == "login" && !entries.empty()) entries.back().login = tokens[i];
    }
  }
  for (const NetrcEntry& e : entries) {
    if (!e.isDefault && SameNoCase(e.machine, host) && (login.empty() || e.login == login)) {
      return e;
    }
  }
  for (const NetrcEntry& e : entries) {
    if (e.isDefault && (login.empty() || e.login == login)) return e;
  }
  return {};
}

}  // namespace solmek
