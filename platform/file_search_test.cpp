/*
 * Runs FindFile against a real directory tree made fresh for each test, with an own directory, two
 * path directories and an empty current directory. The tests place small files in them and compare
 * the name that comes back, which shows the place that won.
 */
#include "platform/file_search.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace solmek {
namespace {

namespace fs = std::filesystem;

class FileSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's trees.
    root_ = fs::temp_directory_path() / ("file_search_" + std::to_string(getpid()));
    fs::create_directories(root_ / "own");
    fs::create_directories(root_ / "p1");
    fs::create_directories(root_ / "p2");
    fs::create_directories(root_ / "cwd");
    saved_ = fs::current_path();
    fs::current_path(root_ / "cwd");
  }
  void TearDown() override {
    // The current directory lies inside the tree, so it is left before the tree is removed.
    fs::current_path(saved_);
    fs::remove_all(root_);
  }
  void Touch(const fs::path& p) { std::ofstream(p) << "x"; }
  std::string PathList() { return (root_ / "p1").string() + ":" + (root_ / "p2").string(); }

  fs::path root_;
  fs::path saved_;
};

TEST_F(FileSearch, OrderIsNameOwnDirectoryThenPath) {
  Touch(root_ / "p2" / "CAL.APP");
  EXPECT_EQ(FindFile("CAL.APP", (root_ / "own").string(), PathList()),
            (root_ / "p2" / "CAL.APP").string());
  // The earlier copy stays in place, so each new file must win over those of lower rank.
  Touch(root_ / "own" / "CAL.APP");
  EXPECT_EQ(FindFile("CAL.APP", (root_ / "own").string(), PathList()),
            (root_ / "own" / "CAL.APP").string());
  Touch(root_ / "cwd" / "CAL.APP");
  EXPECT_EQ(FindFile("CAL.APP", (root_ / "own").string(), PathList()), "CAL.APP");
}

TEST_F(FileSearch, CaseIsIgnoredWhenTheExactNameIsMissing) {
  Touch(root_ / "p1" / "personal.app");
  EXPECT_EQ(FindFile("PERSONAL.APP", "", PathList()), (root_ / "p1" / "personal.app").string());
}

TEST_F(FileSearch, MissingFilesDirectoriesAndAbsoluteNames) {
  EXPECT_FALSE(FindFile("NONE.APP", "", PathList()).has_value());
  EXPECT_FALSE(FindFile("", "", PathList()).has_value());
  fs::create_directories(root_ / "p1" / "DIR.APP");
  EXPECT_FALSE(FindFile("DIR.APP", "", PathList()).has_value());
  Touch(root_ / "p1" / "ABS.APP");
  // p1 holds an ABS.APP, yet an absolute name must not fall back to the path list.
  EXPECT_FALSE(FindFile("/nonexistent/ABS.APP", "", PathList()).has_value());
  std::string abs = (root_ / "p1" / "ABS.APP").string();
  EXPECT_EQ(FindFile(abs, "", ""), abs);
}

}  // namespace
}  // namespace solmek
