// Report files: which files are replaced by a temporary file, and what a replaced file keeps.
#include "platform/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace solmek {
namespace {

namespace fs = std::filesystem;

struct Folder {
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "report_file_XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~Folder() { fs::remove_all(path); }
  std::string File(const std::string& name) const { return path + "/" + name; }
  // The iterator skips "." and ".." but lists other dot names, so the hidden temporary file of a
  // ReportFile counts as an entry.
  size_t Count() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(path), {}));
  }
  std::string path;
};

// Opens the name afresh on each call, so it sees whichever file holds the name now; a file that
// cannot be opened reads as "".
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary object: it is flushed and closed by the end of the statement, so the
// bytes are in the file before the next step.
void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool WriteAndCommit(ReportFile& file, const std::string& bytes) {
  int err = 0;
  return file.Write(bytes, err) && file.Commit(err);
}

// Nothing is written here, so only the choice made by Open is checked: files opened in place are
// not emptied, and temporary files go when `file` is dropped.
TEST(ReportFile, WhatIsReplacedAndWhatIsWrittenInPlace) {
  Folder f;
  Put(f.File("old.rpt"), "old");
  Put(f.File("linked.rpt"), "old");
  // The second name raises the link count to 2, which makes Open write in place.
  ASSERT_EQ(link(f.File("linked.rpt").c_str(), f.File("second.rpt").c_str()), 0);
  struct Case {
    std::string path;
    bool replaces;
  } cases[] = {
      {f.File("new.rpt"), true}, {f.File("old.rpt"), true}, {f.File("linked.rpt"), false},
      {"/dev/null", false},      {"/dev/stdout", false},    {"/proc/self/fd/1", false},
  };
  for (const Case& c : cases) {
    int err = 0;
    std::unique_ptr<ReportFile> file = ReportFile::Open(c.path, err);
    ASSERT_NE(file, nullptr) << c.path << ": " << err;
    EXPECT_EQ(file->Replaces(), c.replaces) << c.path;
  }
}

TEST(ReportFile, ReplacedOnlyByACommittedReport) {
  Folder f;
  Put(f.File("out.rpt"), "earlier");
  {
    int err = 0;
    auto file = ReportFile::Open(f.File("out.rpt"), err);
    ASSERT_NE(file, nullptr);
    // More than the 65536 bytes of the buffer, so Write passes them straight to the temporary
    // file; a short text would still sit in memory and prove less.
    ASSERT_TRUE(file->Write(std::string(100000, 'x'), err));
    EXPECT_EQ(Read(f.File("out.rpt")), "earlier");
    EXPECT_EQ(f.Count(), 2u);  // the report and its temporary file
  }                            // dropped: the temporary file goes, the earlier report stays
  EXPECT_EQ(Read(f.File("out.rpt")), "earlier");
  EXPECT_EQ(f.Count(), 1u);

  int err = 0;
  auto file = ReportFile::Open(f.File("out.rpt"), err);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(WriteAndCommit(*file, "new"));
  EXPECT_EQ(Read(f.File("out.rpt")), "new");
  EXPECT_EQ(f.Count(), 1u);
}

TEST(ReportFile, ALinkStaysALinkAndHardLinksShareTheReport) {
  Folder f;
  Put(f.File("real.rpt"), "old");
  // Open resolves the link first, so the rename lands on real.rpt; a rename onto link.rpt would
  // replace the link itself.
  fs::create_symlink("real.rpt", f.File("link.rpt"));
  int err = 0;
  auto file = ReportFile::Open(f.File("link.rpt"), err);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(WriteAndCommit(*file, "through the link"));
  EXPECT_TRUE(fs::is_symlink(f.File("link.rpt")));
  EXPECT_EQ(Read(f.File("real.rpt")), "through the link");

  ASSERT_EQ(link(f.File("real.rpt").c_str(), f.File("other.rpt").c_str()), 0);
  // Two names now, so written in place: the 16 bytes from before are cut to none first, or six of
  // them would remain after these 10.
  file = ReportFile::Open(f.File("real.rpt"), err);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(WriteAndCommit(*file, "both names"));
  EXPECT_EQ(Read(f.File("other.rpt")), "both names");
}

TEST(ReportFile, ModeOfTheEarlierFileIsKept) {
  Folder f;
  Put(f.File("out.rpt"), "old");
  // Neither the 0600 of a fresh temporary file nor the 0644 of a plain create under umask 022, so
  // a match shows that the mode was carried over.
  ASSERT_EQ(chmod(f.File("out.rpt").c_str(), 0604), 0);
  int err = 0;
  auto file = ReportFile::Open(f.File("out.rpt"), err);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(WriteAndCommit(*file, "new"));
  struct stat st {};
  ASSERT_EQ(stat(f.File("out.rpt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST(ReportFile, NamesThatCannotBeWritten) {
  Folder f;
  int err = 0;
  // stat and lstat both report ENOENT, as for a new report; it is making the temporary file that
  // fails.
  EXPECT_EQ(ReportFile::Open(f.File("missing/out.rpt"), err), nullptr);
  EXPECT_EQ(err, ENOENT);
  EXPECT_EQ(ReportFile::Open(f.path, err), nullptr);
  EXPECT_EQ(err, EISDIR);
  EXPECT_EQ(f.Count(), 0u);
}

}  // namespace
}  // namespace solmek
