// Copies of the built report program with a changed defaults block.
#include "tests/support/patched_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace solmek::testing {

DefaultsBlock BlockIn(std::string& programBytes) {
  size_t at = programBytes.find(kId);
  if (at == std::string::npos || programBytes.size() - at < kDefaultsBlockSize) {
    ADD_FAILURE() << "the program file holds no defaults block";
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
  change(block);
  std::string copy = dir.File("solmek");
  WriteFile(copy, bytes);
  chmod(copy.c_str(), 0755);
  return copy;
}

}  // namespace solmek::testing
