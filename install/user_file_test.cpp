// Writing the per-user defaults file: folders and file private to the user, the file whole
// or not at all.
#include "install/user_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/program_runner.h"

namespace solmek {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

mode_t Mode(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    names.push_back(e.path().filename().string());
  }
  return names;
}

TEST(UserFile, MakesThePrivateFoldersAndFile) {
  TempDir dir;
  const std::string path = dir.File("config/solmek/defaults");
  EXPECT_EQ(WriteUserFile(path, "Report Type = Daily\n"), "");
  EXPECT_EQ(ReadFile(path), "Report Type = Daily\n");
  EXPECT_EQ(Mode(path), 0600u);
  EXPECT_EQ(Mode(dir.File("config")), 0700u);
  EXPECT_EQ(Mode(dir.File("config/solmek")), 0700u);
  // Written again: replaced whole, nothing left beside it.
  EXPECT_EQ(WriteUserFile(path, "Page Length = 40\n"), "");
  EXPECT_EQ(ReadFile(path), "Page Length = 40\n");
  EXPECT_EQ(Names(dir.File("config/solmek")), std::vector<std::string>{"defaults"});
}

TEST(UserFile, AnExistingFileBecomesPrivate) {
  TempDir dir;
  const std::string path = dir.File("defaults");
  WriteFile(path, "old\n");
  chmod(path.c_str(), 0644);
  EXPECT_EQ(WriteUserFile(path, "new\n"), "");
  EXPECT_EQ(Mode(path), 0600u);
}

// A file where a folder should be: the reason, and the old state kept.
TEST(UserFile, AFolderThatCannotBeMadeLeavesNothing) {
  TempDir dir;
  WriteFile(dir.File("config"), "a file\n");
  std::string error = WriteUserFile(dir.File("config/solmek/defaults"), "x\n");
  EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(dir.File("config")), "a file\n");
  // A folder where the file should be: the rename fails, the temporary file goes.
  std::filesystem::create_directories(dir.File("conf/solmek/defaults/inside"));
  error = WriteUserFile(dir.File("conf/solmek/defaults"), "x\n");
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Names(dir.File("conf/solmek")), std::vector<std::string>{"defaults"});
}

}  // namespace
}  // namespace solmek
