// Copies of the built report program with a changed defaults block.
#include "tests/support/patched_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

namespace solmek::testing {

// Makes runnable copies of the report program whose embedded defaults a test has altered. The
// whole program file is read into a string, the block is located in it by its ID, and the caller's
// change writes through a view into that same string, which is then saved and made executable. The
// string must therefore stay alive and keep its size while the view is in use.
DefaultsBlock BlockIn(std::string& programBytes) {
  size_t at = programBytes.find(kId);
  if (at == std::string::npos || programBytes.size() - at < kDefaultsBlockSize) {
    ADD_FAILURE() << "the program file holds no defaults block";
    // Static because the returned view points into it after this function ends; it is shared, so
    // each failing call zeroes it again.
    static DefaultsBytes scratch;
    scratch = {};
    return DefaultsBlock(scratch.data());
  }
  return DefaultsBlock(reinterpret_cast<uint8_t*>(programBytes.data() + at));
}

std::string CopyProgram(const std::string& program, const std::string& to) {
  std::string bytes = ReadFile(program);
  WriteFile(to, bytes);
  chmod(to.c_str(), 0755);
  return bytes;
}

std::string PatchedProgram(const std::string& program, const TempDir& dir,
                           const std::function<void(DefaultsBlock&)>& change) {
  std::string bytes = ReadFile(program);
  DefaultsBlock block = BlockIn(bytes);
  // This alters `bytes` in place, so it has to come before the file is written.
  change(block);
  std::string copy = dir.File("solmek");
  WriteFile(copy, bytes);
  chmod(copy.c_str(), 0755);
  return copy;
}

const std::vector<std::string>& ModuleFiles() {
  static const std::vector<std::string> files{"solmek-ics.so", "solmek-net.so", "solmek-pdf.so",
                                              "solmek-printer.so"};
  return files;
}

std::string BuildModuleDirectory() { return SOLMEK_BUILD_MODULE_DIR; }

std::string ModuleDirectoryOf(const std::string& program) {
  namespace fs = std::filesystem;
  // The path is worked out as text only, without touching the disk, so ProgramTree can ask for it
  // before the folders exist.
  return (fs::path(program).parent_path() / SOLMEK_MODULE_DIR_FROM_BIN).lexically_normal().string();
}

std::string ProgramTree(const std::string& bytes, const TempDir& dir,
                        const std::vector<std::string>& modules) {
  namespace fs = std::filesystem;
  const fs::path bin = fs::path(dir.Path()) / "bin";
  const fs::path moduleDir = ModuleDirectoryOf((bin / "solmek").string());
  fs::create_directories(bin);
  fs::create_directories(moduleDir);
  for (const std::string& m : modules) {
    // create_symlink throws when the name is taken, while removing a missing file is no error.
    fs::remove(moduleDir / m);  // a tree laid out again
    fs::create_symlink(fs::path(SOLMEK_BUILD_MODULE_DIR) / m, moduleDir / m);
  }
  const std::string program = (bin / "solmek").string();
  WriteFile(program, bytes);
  chmod(program.c_str(), 0755);
  return program;
}

std::string PatchedProgramTree(const std::string& program, const TempDir& dir,
                               const std::function<void(DefaultsBlock&)>& change) {
  std::string bytes = ReadFile(program);
  DefaultsBlock block = BlockIn(bytes);
  change(block);
  return ProgramTree(bytes, dir);
}

}  // namespace solmek::testing
