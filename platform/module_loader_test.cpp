#include "platform/module_loader.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace solmek {
namespace {

// A fresh folder for one test, removed at its end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/solmek_mod_XXXXXX";
    path_ = mkdtemp(pattern.data()) == nullptr ? "" : pattern;
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFileOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileOf(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string OwnFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

// The folder of the program's tree first, then the installed folders, each once.
TEST(ModuleDirectories, TreeFirstThenInstalledFolders) {
  TempDir installed;
  const std::string own = OwnFolder();
  const std::string parent = std::filesystem::path(own).parent_path().string();
  struct Case {
    std::string relative;
    std::vector<std::string> elsewhere;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {".", {installed.Path()}, {own, installed.Path()}},
      {"..", {installed.Path()}, {parent, installed.Path()}},
      {"../" + std::filesystem::path(own).filename().string(), {}, {own}},
      {"no-such-folder",
       {"/no/such/one", installed.Path()},
       {own + "/no-such-folder", "/no/such/one", installed.Path()}},
      {installed.Path(), {}, {installed.Path()}},
      {".", {own, installed.Path(), own}, {own, installed.Path()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    EXPECT_EQ(ModuleDirectories(c.relative, c.elsewhere), c.expected);
  }
}

std::string LoadError(const std::vector<std::string>& dirs, const ModuleSpec& spec,
                      const ModuleExpectation& expected = {1, 16, "1.04"}) {
  try {
    LoadModule(dirs, spec, expected, "Reinstall it.");
  } catch (const ModuleError& e) {
    return e.what();
  }
  return "";
}

TEST(LoadModule, MissingFileOrEntryPointIsAnErrorNamingTheFile) {
  TempDir dir;
  const std::string missing = LoadError({dir.Path()}, {"solmek-x.so", "solmek_x_module", "X"});
  EXPECT_EQ(missing, "the module " + dir.File("solmek-x.so") +
                         " (X) cannot be used: cannot open shared object file: No such file or "
                         "directory. Reinstall it.");
  // A shared object that is not one of ours: no entry point.
  const std::string libm = "/lib/x86_64-linux-gnu";
  if (access((libm + "/libm.so.6").c_str(), R_OK) == 0) {
    EXPECT_EQ(LoadError({libm}, {"libm.so.6", "solmek_x_module", "X"}),
              "the module " + libm + "/libm.so.6 (X) cannot be used: it has no entry point " +
                  "solmek_x_module. Reinstall it.");
  }
}

// A module of this build, checked against what another build of the program expects.
TEST(LoadModule, ModuleOfAnotherBuildIsAnError) {
  const std::string dir = SOLMEK_BUILD_MODULE_DIR;
  const ModuleSpec printer{"solmek-printer.so", "solmek_printer_module", "the printer"};
  const std::string prefix = "the module " + dir + "/solmek-printer.so (the printer) cannot be " +
                             "used: it belongs to another build of the program (version " +
                             SOLMEK_VERSION;
  EXPECT_EQ(LoadError({dir}, printer, {1, 16, "0.99"}),
            prefix + ", this program is 0.99). Reinstall it.");
  // The same version with another table: built from other lists of functions.
  EXPECT_EQ(LoadError({dir}, printer, {9999, 16, SOLMEK_VERSION}),
            "the module " + dir +
                "/solmek-printer.so (the printer) cannot be used: it belongs to another build of "
                "the program (its table of functions is not the one this program calls). "
                "Reinstall it.");
}

const ModuleSpec kPrinter{"solmek-printer.so", "solmek_printer_module", "the printer"};

// The error of a load of the printer module that got as far as its table (which this
// expectation never matches): the module that passed every check, named.
std::string ReachedTable(const std::string& path) {
  return "the module " + path + " (the printer) cannot be used: it belongs to another build";
}

// Each folder in turn: the first that exists is used, and when none does the first is named.
TEST(LoadModule, TheFirstFolderThatExistsIsUsed) {
  const std::string build = SOLMEK_BUILD_MODULE_DIR;
  EXPECT_TRUE(LoadError({"/no/such/one", build}, kPrinter, {1, 16, "0.99"})
                  .starts_with(ReachedTable(build + "/solmek-printer.so")));
  EXPECT_EQ(LoadError({"/no/such/one", "/no/such/two"}, kPrinter),
            "the module /no/such/one/solmek-printer.so (the printer) cannot be used: cannot "
            "open shared object file: No such file or directory. Reinstall it.");
  TempDir empty;
  EXPECT_EQ(LoadError({empty.Path(), build}, kPrinter),
            "the module " + empty.File("solmek-printer.so") +
                " (the printer) cannot be used: cannot open shared object file: No such file or "
                "directory. Reinstall it.");
}

// A module that someone else could have put in its place or changed is refused: the next
// folder's is taken, and without one the error names the refused file and why. What counts is
// the file the links lead to and the folders above it.
TEST(LoadModule, AModuleOthersCouldHavePutThereIsRefused) {
  const std::string build = SOLMEK_BUILD_MODULE_DIR;
  const bool root = geteuid() == 0;
  struct Case {
    std::string name;
    mode_t folderMode;  // of the folder X holding the module (or the link to it)
    mode_t moduleMode;
    bool linkToBuild;    // X holds a link to the build's module instead of a copy
    bool linkFromSafe;   // the module is reached through a link in a folder of ours
    std::string reason;  // empty: the module is taken; X stands for the folder
  };
  const std::vector<Case> cases = {
      {"ours", 0755, 0755, false, false, ""},
      {"read-only", 0500, 0444, false, false, ""},
      {"world-writable folder", 0777, 0755, false, false,
       "the folder X can be written by other users (mode 0777)"},
      {"group-writable folder", 0775, 0755, false, false,
       "the folder X can be written by other users (mode 0775)"},
      {"sticky folder", 01777, 0755, false, false,
       root ? "" : "the folder X can be written by other users (mode 1777)"},
      {"module writable by others", 0755, 0646, false, false,
       "it can be written by other users (mode 0646)"},
      {"module writable by its group", 0755, 0775, false, false,
       "it can be written by other users (mode 0775)"},
      {"link in an open folder to a safe module", 0777, 0755, true, false, ""},
      {"link from a safe folder into an open one", 0777, 0755, false, true,
       "the folder X can be written by other users (mode 0777)"},
  };
  const std::string module = ReadFileOf(build + "/solmek-printer.so");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string folder = dir.File("x");
    std::filesystem::create_directory(folder);
    const std::string file = folder + "/solmek-printer.so";
    if (c.linkToBuild) {
      std::filesystem::create_symlink(build + "/solmek-printer.so", file);
    } else {
      WriteFileOf(file, module);
      ASSERT_EQ(chmod(file.c_str(), c.moduleMode), 0);
    }
    ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
    std::string from = folder;
    if (c.linkFromSafe) {
      from = dir.File("safe");
      std::filesystem::create_directory(from);
      std::filesystem::create_symlink(file, from + "/solmek-printer.so");
    }
    const std::string path = from + "/solmek-printer.so";
    std::string reason = c.reason;
    if (const size_t x = reason.find('X'); x != std::string::npos) reason.replace(x, 1, folder);
    if (reason.empty()) {
      EXPECT_TRUE(LoadError({from}, kPrinter, {1, 16, "0.99"}).starts_with(ReachedTable(path)));
    } else {
      EXPECT_EQ(LoadError({from}, kPrinter),
                "the module " + path + " (the printer) cannot be used: " + reason +
                    "; a module is taken only from where no other user can have put it. "
                    "Reinstall it.");
      // With an installed folder after it, the installed module is taken.
      EXPECT_TRUE(LoadError({from, build}, kPrinter, {1, 16, "0.99"})
                      .starts_with(ReachedTable(build + "/solmek-printer.so")));
    }
    chmod(folder.c_str(), 0755);  // for the removal
  }
}

// What is no regular file is not opened: a FIFO (which would hang the run) or a folder in its
// place is the error, a link to a device that everyone may write to is refused.
TEST(LoadModule, AModuleThatIsNoRegularFileIsNeverOpened) {
  TempDir dir;
  const std::string file = dir.File("solmek-printer.so");
  const std::string notRegular = "the module " + file +
                                 " (the printer) cannot be used: it is not a regular file. "
                                 "Reinstall it.";
  ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
  EXPECT_EQ(LoadError({dir.Path()}, kPrinter), notRegular);
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  EXPECT_EQ(LoadError({dir.Path()}, kPrinter), notRegular);
  std::filesystem::remove(file);
  std::filesystem::create_symlink("/dev/null", file);
  EXPECT_EQ(LoadError({dir.Path()}, kPrinter),
            "the module " + file +
                " (the printer) cannot be used: it can be written by other users (mode 0666); a "
                "module is taken only from where no other user can have put it. Reinstall it.");
}

// A module cut at any length, from nothing to one byte short, is found damaged before it is
// mapped; the whole file is not.
TEST(ModuleLayoutProblem, EveryCutOfAModuleIsDamaged) {
  const std::string module =
      ReadFileOf(std::string(SOLMEK_BUILD_MODULE_DIR) + "/solmek-printer.so");
  ASSERT_GT(module.size(), 4096U);
  auto problem = [&module](size_t length) {
    return ModuleLayoutProblem(length, [&module, length](uint64_t offset, void* to, size_t size) {
      if (offset > length || size > length - offset) return false;
      std::memcpy(to, module.data() + offset, size);
      return true;
    });
  };
  EXPECT_EQ(problem(module.size()), "");
  size_t passed = 0;
  for (size_t length = 0; length < module.size(); ++length) {
    if (problem(length).empty()) ++passed;
  }
  EXPECT_EQ(passed, 0U);
  EXPECT_EQ(problem(10), "it is too short for a shared object (10 bytes)");
  EXPECT_EQ(problem(module.size() - 1),
            "it is damaged or cut short (its section headers past the end of its " +
                std::to_string(module.size() - 1) + " bytes)");
}

// Bytes that are no shared object of this machine, or whose headers lie.
TEST(ModuleLayoutProblem, BadHeadersAreNamed) {
  const std::string module =
      ReadFileOf(std::string(SOLMEK_BUILD_MODULE_DIR) + "/solmek-printer.so");
  struct Case {
    std::string name;
    size_t at;  // where `bytes` overwrite the module
    std::string bytes;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"no magic", 0, "MZ\x90\x00", "it is not a shared object (no ELF header)"},
      {"other word size", 4, std::string(1, sizeof(void*) == 8 ? ELFCLASS32 : ELFCLASS64),
       "it is not a shared object of this machine"},
      {"an executable", 16, std::string("\x02\x00", 2), "it is not a shared object (ELF type 2)"},
      {"no program headers", 56, std::string("\x00\x00", 2), "it is damaged (no program headers)"},
      {"program headers far away", 32, std::string("\xff\xff\xff\x7f", 4),
       "it is damaged or cut short (its program headers past the end of its " +
           std::to_string(module.size()) + " bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = module;
    bytes.replace(c.at, c.bytes.size(), c.bytes);
    EXPECT_EQ(ModuleLayoutProblem(bytes.size(),
                                  [&bytes](uint64_t offset, void* to, size_t size) {
                                    if (offset > bytes.size() || size > bytes.size() - offset) {
                                      return false;
                                    }
                                    std::memcpy(to, bytes.data() + offset, size);
                                    return true;
                                  }),
              c.problem);
  }
}

}  // namespace
}  // namespace solmek
