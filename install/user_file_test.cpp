// Writing the per-user defaults file: folders and file private to the user, the file whole
// or not at all.
#include "install/user_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "common/user_defaults.h"
#include "install/defaults_form.h"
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

// A link to a link to one's own file is written through, both links kept; a loop of links
// is refused with the system's reason.
TEST(UserFile, LinksAreFollowedToTheFile) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("a/b"));
  WriteFile(dir.File("a/b/real"), "old\n");
  std::filesystem::create_symlink("b/real", dir.File("a/second"));
  std::filesystem::create_symlink("a/./second", dir.File("first"));
  UserFileTarget target = ResolveUserFile(dir.File("first"));
  EXPECT_EQ(target.error, "");
  EXPECT_TRUE(target.throughLink);
  EXPECT_EQ(target.file, std::filesystem::canonical(dir.File("a/b/real")).string());
  EXPECT_EQ(WriteUserFile(dir.File("first"), "new\n"), "");
  EXPECT_EQ(ReadFile(dir.File("a/b/real")), "new\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("first")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("a/second")));
  EXPECT_EQ(Names(dir.File("a/b")), std::vector<std::string>{"real"});

  std::filesystem::create_symlink("loop2", dir.File("loop1"));
  std::filesystem::create_symlink("loop1", dir.File("loop2"));
  std::string error = WriteUserFile(dir.File("loop1"), "x\n");
  EXPECT_NE(error.find("Too many levels of symbolic links"), std::string::npos) << error;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The per-user file writes each value as the form shows it, and reads back what it wrote.
TEST(UserFile, ValuesAreThoseTheFormShows) {
  for (uint8_t v = 0; v <= 15; ++v) {
    DefaultsBytes bytes = ShippedDefaults();
    bytes[defaults_offset::kStandardFore] = v;
    bytes[defaults_offset::kMessageBack] = static_cast<uint8_t>(v % 8);
    bytes[defaults_offset::kReportKind] = static_cast<uint8_t>(v % 3);
    bytes[defaults_offset::kPrintEndTime] = static_cast<uint8_t>(v % 2);
    bytes[defaults_offset::kTimeFormat] = static_cast<uint8_t>(v % 2);
    DefaultsBlock block(bytes.data());
    block.SetI32(defaults_offset::kDailyStartTime, 25200 + 1800 * (v % 5));
    uint8_t c = v;
    uint8_t back = static_cast<uint8_t>(v % 8);
    uint8_t kind = static_cast<uint8_t>(v % 3);
    uint8_t on = static_cast<uint8_t>(v % 2);
    uint8_t format = on;
    int32_t start = block.DailyStartTime();
    EXPECT_EQ(UserFieldValue(block, UserField::kStandardFore), Trimmed(StepColour(c, 0, 15)));
    EXPECT_EQ(UserFieldValue(block, UserField::kMessageBack), Trimmed(StepColour(back, 0, 7)));
    EXPECT_EQ(UserFieldValue(block, UserField::kReportKind), Trimmed(StepReportKind(kind, 0)));
    EXPECT_EQ(UserFieldValue(block, UserField::kPrintEndTime), Trimmed(StepOnOff(on, 0)));
    EXPECT_EQ(UserFieldValue(block, UserField::kTimeFormat), Trimmed(StepTimeFormat(format, 0)));
    EXPECT_EQ(UserFieldValue(block, UserField::kDailyStartTime),
              Trimmed(StepStartTime(start, 0, block.TimeFormat() != 0)));

    // Every field written and read back over the shipped block gives this block's fields.
    const std::vector<UserField> fields = AllUserFields();
    std::set<UserField> all(fields.begin(), fields.end());
    all.erase(UserField::kEntries);
    block.SetString(defaults_offset::kPrinterSetup, kPrinterStringCapacity,
                    std::string("(s#") + static_cast<char>(200 + v));
    const std::string text = FormatUserDefaults(block, all, 1000 + v);
    DefaultsBytes again = ShippedDefaults();
    UserDefaults read = ApplyUserDefaults(text, "f", DefaultsBlock(again.data()));
    EXPECT_TRUE(read.warnings.empty()) << ::testing::PrintToString(read.warnings);
    EXPECT_EQ(read.entries, 1000 + v);
    for (UserField f : all) {
      EXPECT_EQ(UserFieldValue(DefaultsView(again.data()), f), UserFieldValue(block, f))
          << UserFieldName(f) << " " << int{v};
    }
  }
}

}  // namespace
}  // namespace solmek
