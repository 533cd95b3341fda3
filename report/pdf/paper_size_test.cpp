// Paper names and the system's paper setting.
#include "report/pdf/paper_size.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/program_runner.h"

namespace solmek {
namespace {

// Checks the name lookup, the file reader and the order of the system's sources, each with a table
// of cases run in a loop. Sizes are compared within 0.01 point because the ISO ones are computed
// from millimetres: the 210 mm of A4 give 210 * 72 / 25.4, about 595.28. The last test works on
// the process's own environment and leaves both variables unset.
TEST(PaperSize, KnownNamesInAnyCase) {
  struct Case {
    const char* name;
    double width, height;
  } cases[] = {
      {"a4", 595.28, 841.89},     {"A4", 595.28, 841.89},  {"letter", 612, 792},
      {"Letter", 612, 792},       {"legal", 612, 1008},    {"a5", 419.53, 595.28},
      {" a3\n", 841.89, 1190.55}, {"executive", 522, 756},
  };
  for (const Case& c : cases) {
    auto size = PaperSizeByName(c.name);
    ASSERT_TRUE(size) << c.name;
    EXPECT_NEAR(size->width, c.width, 0.01) << c.name;
    EXPECT_NEAR(size->height, c.height, 0.01) << c.name;
  }
  EXPECT_FALSE(PaperSizeByName("a99"));
  EXPECT_FALSE(PaperSizeByName(""));
}

TEST(PaperSize, FileGivesItsFirstWord) {
  testing::TempDir dir;
  struct Case {
    const char* content;
    const char* name;  // nullptr: no size
  } cases[] = {
      {"letter\n", "letter"},          {"# the paper\n\n  Legal  \n", "legal"},
      {"a5 portrait\nletter\n", "a5"}, {"", nullptr},
      {"# only a comment\n", nullptr}, {"unknown\nletter\n", nullptr},
  };
  for (const Case& c : cases) {
    testing::WriteFile(dir.File("papersize"), c.content);
    auto size = PaperSizeFromFile(dir.File("papersize"));
    // The null case is split off because a std::string cannot be compared with a null `name`.
    if (c.name == nullptr) {
      EXPECT_FALSE(size) << c.content;
    } else {
      ASSERT_TRUE(size) << c.content;
      EXPECT_EQ(size->name, c.name);
    }
  }
  EXPECT_FALSE(PaperSizeFromFile(dir.File("missing")));
}

// PAPERSIZE first, then the file PAPERCONF names; an unknown name counts as none.
TEST(PaperSize, SystemSettingOrder) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("conf"), "legal\n");
  struct Case {
    const char* papersize;  // nullptr: unset
    // A file name inside `dir`, made a full path when the variable is set; nullptr: unset.
    const char* paperconf;
    const char* name;
  } cases[] = {
      {"letter", nullptr, "letter"}, {"A5", "conf", "a5"},          {nullptr, "conf", "legal"},
      {"", "conf", "legal"},         {"nonsense", "conf", "legal"},
  };
  for (const Case& c : cases) {
    // Each round sets or removes both variables, so that nothing carries over from the case before
    // or from the environment the test was started in.
    if (c.papersize)
      setenv("PAPERSIZE", c.papersize, 1);
    else
      unsetenv("PAPERSIZE");
    if (c.paperconf)
      setenv("PAPERCONF", dir.File(c.paperconf).c_str(), 1);
    else
      unsetenv("PAPERCONF");
    EXPECT_EQ(SystemPaperSize().name, c.name) << (c.papersize ? c.papersize : "(unset)");
  }
  unsetenv("PAPERSIZE");
  unsetenv("PAPERCONF");
  // Without both, /etc/papersize or A4: a known size either way.
  auto fromEtc = PaperSizeFromFile("/etc/papersize");
  // What /etc/papersize holds depends on the machine, so the expected name is read from it rather
  // than fixed.
  EXPECT_EQ(SystemPaperSize().name, fromEtc ? fromEtc->name : "a4");
  EXPECT_EQ(DefaultPaperSize().name, "a4");
}

}  // namespace
}  // namespace solmek
