// Finding a URL's user part by text alone: both programs show locations without a URL library.
#include "platform/url_user_part.h"

#include <optional>

namespace solmek {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSchemeCharacter(char c) {
  return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '+' || c == '-' || c == '.';
}
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Where a URL's user part lies in a text: from `begin` (behind "://") to the "@" at `at`.
struct UserPart {
  size_t begin = 0;
  size_t at = 0;
};

// Whether the part behind "://" up to the host's end names no host a URL can have: a port that
// is empty or not a number ("alice:pa" of "alice:pa/ss@host"). A bracketed IPv6 address has
// colons of its own.
bool HostCannotBe(std::string_view host) {
  if (host.empty() || host.front() == '[') return false;
  size_t colon = host.rfind(':');
  if (colon == std::string_view::npos) return false;
  std::string_view port = host.substr(colon + 1);
  if (port.empty()) return true;
  for (char c : port) {
    if (!IsAsciiDigit(c)) return true;
  }
  return false;
}

// The user part of the URL whose authority begins at `begin` of `text`, if it has one.
// `strict`: only the "@" before the host's end counts (what a URL parser reads); otherwise a
// host that cannot be also takes the last "@" of the line.
std::optional<UserPart> FindUserPart(std::string_view text, size_t begin, bool strict) {
  size_t end = begin;
  while (end < text.size() && text[end] != '/' && text[end] != '?' && text[end] != '#' &&
         !IsLineEnd(text[end])) {
    ++end;
  }
  std::string_view authority = text.substr(begin, end - begin);
  size_t at = authority.rfind('@');
  if (at != std::string_view::npos) return UserPart{begin, begin + at};
  if (strict || !HostCannotBe(authority)) return std::nullopt;
  size_t lineEnd = end;
  while (lineEnd < text.size() && !IsLineEnd(text[lineEnd])) ++lineEnd;
  size_t last = text.substr(0, lineEnd).rfind('@');
  if (last == std::string_view::npos || last < end) return std::nullopt;
  return UserPart{begin, last};
}

// Where the authority of a URL at the very start of `text` begins ("scheme://"), if it is one.
std::optional<size_t> AuthorityOfLeadingUrl(std::string_view text) {
  size_t i = 0;
  if (text.empty() || !IsAsciiLetter(text[0])) return std::nullopt;
  while (i < text.size() && IsSchemeCharacter(text[i])) ++i;
  if (text.substr(i, 3) != "://") return std::nullopt;
  return i + 3;
}

// The password of the user part: behind its first ":" (a user name holds no raw ":").
std::optional<UserPart> PasswordOf(std::string_view text, const UserPart& user) {
  size_t colon = text.find(':', user.begin);
  if (colon == std::string_view::npos || colon >= user.at) return std::nullopt;
  return UserPart{colon + 1, user.at};
}

// The user part of a URL at the very start of `location`, as a URL parser reads it.
std::optional<UserPart> UserPartOfLeadingUrl(std::string_view location) {
  std::optional<size_t> begin = AuthorityOfLeadingUrl(location);
  if (!begin) return std::nullopt;
  return FindUserPart(location, *begin, true);
}

// Where the password of a URL at the very start of `location` lies, if it has one.
std::optional<UserPart> PasswordOfLeadingUrl(std::string_view location) {
  std::optional<UserPart> user = UserPartOfLeadingUrl(location);
  if (!user) return std::nullopt;
  return PasswordOf(location, *user);
}

}  // namespace

std::string ShownLocation(std::string_view text) {
  std::string out;
  size_t copied = 0;
  for (size_t mark = text.find("://"); mark != std::string_view::npos;
       mark = text.find("://", mark + 3)) {
    // The scheme: a letter, then letters, digits, "+", "-" and ".", right before "://".
    size_t start = mark;
    while (start > copied && IsSchemeCharacter(text[start - 1])) --start;
    while (start < mark && !IsAsciiLetter(text[start])) ++start;
    if (start == mark) continue;
    std::optional<UserPart> user = FindUserPart(text, mark + 3, false);
    if (!user) continue;
    out.append(text.substr(copied, user->begin - copied));
    copied = user->at + 1;
    mark = user->at + 1 - 3;
  }
  out.append(text.substr(copied));
  return out;
}

std::string MaskedPassword(std::string_view location) {
  std::optional<UserPart> password = PasswordOfLeadingUrl(location);
  if (!password) return std::string(location);
  std::string out(location.substr(0, password->begin));
  out += kPasswordMask;
  out += location.substr(password->at);
  return out;
}

std::string WithPasswordRestored(std::string_view edited, std::string_view stored) {
  std::optional<UserPart> storedPassword = PasswordOfLeadingUrl(stored);
  std::optional<UserPart> editedPassword = PasswordOfLeadingUrl(edited);
  if (!storedPassword || !editedPassword) return std::string(edited);
  if (edited.substr(editedPassword->begin, editedPassword->at - editedPassword->begin) !=
      kPasswordMask) {
    return std::string(edited);
  }
  std::string out(edited.substr(0, editedPassword->begin));
  out += stored.substr(storedPassword->begin, storedPassword->at - storedPassword->begin);
  out += edited.substr(editedPassword->at);
  return out;
}

std::string WithUserPartEncoded(std::string_view url) {
  std::optional<UserPart> user = UserPartOfLeadingUrl(url);
  if (!user) return std::string(url);
  std::string out(url.substr(0, user->begin));
  for (char c : url.substr(user->begin, user->at - user->begin)) {
    if (c == '@') {
      out += "%40";
    } else {
      out += c;
    }
  }
  out += url.substr(user->at);
  return out;
}

}  // namespace solmek
