// A URL's user part: out of every shown text, masked on the form, encoded for the parser.
#include "platform/url_user_part.h"

#include <gtest/gtest.h>

namespace solmek {
namespace {

TEST(ShownLocation, TakesOutEveryUserPart) {
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"https://alice:secret@host/cal.ics", "https://host/cal.ics"},
      // A raw "@" in the password: the user part ends at the last "@" before the host's end.
      {"https://alice:p@ssw0rd@127.0.0.1:8080/cal.ics", "https://127.0.0.1:8080/cal.ics"},
      {"https://al@ice:p@ss@host", "https://host"},
      {"webcal://alice@host/cal.ics", "webcal://host/cal.ics"},
      {"HTTP://alice:pw@Host:80?q=1", "HTTP://Host:80?q=1"},
      {"https://alice:pw@host#top", "https://host#top"},
      {"https://alice:p%40ss@host/x", "https://host/x"},
      // An "@" behind the host belongs to the path.
      {"https://host/calendars/bob@example.org/", "https://host/calendars/bob@example.org/"},
      {"https://alice:pw@host/calendars/bob@example.org/",
       "https://host/calendars/bob@example.org/"},
      // A raw "/", "?" or "#" in the password leaves a host that cannot be: up to the last "@".
      {"https://alice:pa/ss@host/cal.ics", "https://host/cal.ics"},
      {"https://alice:pa?ss@host/cal.ics", "https://host/cal.ics"},
      {"https://alice:pa#ss@host/cal.ics", "https://host/cal.ics"},
      {"https://alice:/pw@host/x", "https://host/x"},
      {"https://alice:p ss@host/x", "https://host/x"},
      // Hosts that can be keep what follows them.
      {"https://host:8080/a@b", "https://host:8080/a@b"},
      {"https://[::1]:8080/a@b", "https://[::1]:8080/a@b"},
      {"https://host:/x", "https://host:/x"},
      // URLs inside a text, each on its own; the line ends a host.
      {"  *** Warning: - f:1: no \"=\" in \"Location https://alice:Qx7@Zk9@host/cal.ics\"",
       "  *** Warning: - f:1: no \"=\" in \"Location https://host/cal.ics\""},
      {"from http://a:b@one/ to ftp://c:d@two/x", "from http://one/ to ftp://two/x"},
      {"http://a:b@one\nmail bob@x.org", "http://one\nmail bob@x.org"},
      // Blanks end no host (a password may hold one): a text loses more, never a password.
      {"see https://example.org: it failed (bob@x)", "see https://x)"},
      {"see https://example.org/: it failed (bob@x)",
       "see https://example.org/: it failed (bob@x)"},
      // Not URLs.
      {"PERSONAL.APP", "PERSONAL.APP"},
      {"~/cal/me@home.app", "~/cal/me@home.app"},
      {"://alice:pw@host", "://alice:pw@host"},
      {"1http://", "1http://"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownLocation(c.text), c.shown) << c.text;
}

TEST(MaskedPassword, TheFormShowsTheLoginWithoutItsPassword) {
  struct Case {
    std::string stored;
    std::string shown;
  } cases[] = {
      {"https://alice:Qx7@Zk9@host/cal.ics", "https://alice:***@host/cal.ics"},
      {"https://alice:p%40ss@host/cal.ics", "https://alice:***@host/cal.ics"},
      {"https://alice:@host/cal.ics", "https://alice:***@host/cal.ics"},
      {"https://alice@host/cal.ics", "https://alice@host/cal.ics"},
      {"https://host/bob:x@y/cal.ics", "https://host/bob:x@y/cal.ics"},
      {"PERSONAL.APP", "PERSONAL.APP"},
      {"a:b@c", "a:b@c"},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskedPassword(c.stored), c.shown) << c.stored;
}

TEST(WithPasswordRestored, TheMaskKeepsTheStoredPassword) {
  const std::string stored = "https://alice:Qx7@Zk9@host/cal.ics";
  struct Case {
    std::string edited;
    std::string kept;
  } cases[] = {
      {"https://alice:***@host/team.ics", "https://alice:Qx7@Zk9@host/team.ics"},
      {"https://alice:***@other:8443/cal.ics", "https://alice:Qx7@Zk9@other:8443/cal.ics"},
      // A password typed, or the user part taken out: as typed.
      {"https://alice:n3w@pw@host/cal.ics", "https://alice:n3w@pw@host/cal.ics"},
      {"https://alice:****@host/cal.ics", "https://alice:****@host/cal.ics"},
      {"https://alice@host/cal.ics", "https://alice@host/cal.ics"},
      {"https://host/cal.ics", "https://host/cal.ics"},
      {"PERSONAL.APP", "PERSONAL.APP"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithPasswordRestored(c.edited, stored), c.kept) << c.edited;
    EXPECT_EQ(WithPasswordRestored(c.edited, "https://host/cal.ics"), c.edited) << c.edited;
  }
  // Unchanged text round-trips to the stored value.
  EXPECT_EQ(WithPasswordRestored(MaskedPassword(stored), stored), stored);
}

TEST(WithUserPartEncoded, EveryAtOfTheUserPartIsEncoded) {
  struct Case {
    std::string url;
    std::string encoded;
  } cases[] = {
      {"https://alice:p@ssw0rd@127.0.0.1/cal.ics", "https://alice:p%40ssw0rd@127.0.0.1/cal.ics"},
      {"https://al@ice:p@s@s@host", "https://al%40ice:p%40s%40s@host"},
      {"https://alice:pw@host/bob@x/", "https://alice:pw@host/bob@x/"},
      {"https://host/bob@x/", "https://host/bob@x/"},
      {"PERSONAL.APP", "PERSONAL.APP"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithUserPartEncoded(c.url), c.encoded) << c.url;
}

}  // namespace
}  // namespace solmek
