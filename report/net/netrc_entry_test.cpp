/*
 * Checks which entry FindNetrcEntry picks, using netrc text held in string literals, so no file is
 * read. One test runs a table of host and login pairs over a single text; the other feeds it empty
 * and cut-off text.
 */
#include "report/net/netrc_entry.h"

#include <gtest/gtest.h>

namespace solmek {
namespace {

TEST(NetrcEntry, TheEntryALoginTakes) {
  // The macro body holds a line that looks like an entry for cal.example; reading it as one would
  // return mallory instead of alice.
  const std::string netrc =
      "machine other.example login bob password b0b\n"
      "macdef init\nmachine cal.example login mallory\n\n"
      "machine CAL.example\n  login alice\n  password \"s3cret word\"\n"
      "machine cal.example login carol password c\n"
      "default login anonymous password guest\n";
  struct Case {
    const char* host;
    const char* login;
    bool found;
    bool isDefault;
    const char* expectedLogin;
  };
  const Case cases[] = {
      {"cal.example", "", true, false, "alice"},  // the first of the host, case ignored
      {"cal.example", "carol", true, false, "carol"},
      {"unknown.example", "", true, true, "anonymous"},
      {"unknown.example", "dave", false, false, ""},
      {"other.example", "", true, false, "bob"},
  };
  for (const Case& c : cases) {
    NetrcEntry e = FindNetrcEntry(netrc, c.host, c.login);
    EXPECT_EQ(e.found, c.found) << c.host << " " << c.login;
    EXPECT_EQ(e.isDefault, c.isDefault) << c.host << " " << c.login;
    EXPECT_EQ(e.login, c.expectedLogin) << c.host << " " << c.login;
  }
}

TEST(NetrcEntry, NoEntriesInAnEmptyOrCutFile) {
  EXPECT_FALSE(FindNetrcEntry("", "cal.example", "").found);
  // The text stops after the login keyword: the entry still counts, with an empty login.
  NetrcEntry e = FindNetrcEntry("machine cal.example login", "cal.example", "");
  EXPECT_TRUE(e.found);
  EXPECT_EQ(e.login, "");
}

}  // namespace
}  // namespace solmek
