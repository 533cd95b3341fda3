#include "platform/module_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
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

std::string OwnFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

// The folder of the program's tree when it exists; for a copy away from its tree, the first
// installed folder that exists; else the tree's folder, to be named in the error.
TEST(ModuleDirectory, TreeFirstThenInstalledFolders) {
  TempDir installed;
  const std::string own = OwnFolder();
  const std::string parent = std::filesystem::path(own).parent_path().string();
  struct Case {
    std::string relative;
    std::vector<std::string> elsewhere;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {".", {installed.Path()}, own},
      {"..", {installed.Path()}, parent},
      {"../" + std::filesystem::path(own).filename().string(), {}, own},
      {"no-such-folder", {"/no/such/one", installed.Path()}, installed.Path()},
      {"no-such-folder", {"/no/such/one"}, own + "/no-such-folder"},
      {installed.Path(), {}, installed.Path()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    EXPECT_EQ(ModuleDirectory(c.relative, c.elsewhere), c.expected);
  }
}

std::string LoadError(const std::string& dir, const ModuleSpec& spec,
                      const ModuleExpectation& expected = {1, 16, "1.04"}) {
  try {
    LoadModule(dir, spec, expected, "Reinstall it.");
  } catch (const ModuleError& e) {
    return e.what();
  }
  return "";
}

TEST(LoadModule, MissingFileOrEntryPointIsAnErrorNamingTheFile) {
  TempDir dir;
  const std::string missing = LoadError(dir.Path(), {"solmek-x.so", "solmek_x_module", "X"});
  EXPECT_EQ(missing, "the module " + dir.File("solmek-x.so") +
                         " (X) cannot be used: cannot open shared object file: No such file or "
                         "directory. Reinstall it.");
  // A shared object that is not one of ours: no entry point.
  const std::string libm = "/lib/x86_64-linux-gnu";
  if (access((libm + "/libm.so.6").c_str(), R_OK) == 0) {
    EXPECT_EQ(LoadError(libm, {"libm.so.6", "solmek_x_module", "X"}),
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
  EXPECT_EQ(LoadError(dir, printer, {1, 16, "0.99"}),
            prefix + ", this program is 0.99). Reinstall it.");
  EXPECT_EQ(LoadError(dir, printer, {9999, 16, SOLMEK_VERSION}),
            prefix + ", this program is " + SOLMEK_VERSION + "). Reinstall it.");
}

}  // namespace
}  // namespace solmek
