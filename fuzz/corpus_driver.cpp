// Runs a fuzz target's entry point on every file of the folders (or the files) it is given, in
// name order, as the normal test suite does with each committed seed corpus: a seed that once
// showed a fault keeps its guard pinned in every build, not only in the clang fuzz build. The
// target stops the run (abort) where an input breaks what it checks; a run that reaches the
// end passed every input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool RunFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
    return false;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A buffer of exactly the input's size, as libFuzzer gives it, so that the sanitizers see a
  // read past its end.
  // (Never a null pointer, even for an empty file.)
  std::vector<uint8_t> input;
  input.reserve(bytes.size() + (bytes.empty() ? 1 : 0));
  input.assign(bytes.begin(), bytes.end());
  std::fprintf(stderr, "%s (%zu bytes)\n", path.c_str(), input.size());
  LLVMFuzzerTestOneInput(input.data(), input.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER-OR-FILE...\n", argv[0]);
    return 2;
  }
  size_t runs = 0;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path given(argv[i]);
    std::error_code error;
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(given, error)) {
      for (const auto& entry : std::filesystem::directory_iterator(given, error)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
      std::sort(files.begin(), files.end());
    } else {
      files.push_back(given);
    }
    if (error) {
      std::fprintf(stderr, "%s: %s\n", argv[i], error.message().c_str());
      return 2;
    }
    for (const auto& file : files) {
      if (!RunFile(file)) return 2;
      ++runs;
    }
  }
  if (runs == 0) {
    std::fprintf(stderr, "no input to run\n");
    return 2;
  }
  std::fprintf(stderr, "%zu inputs ran, none stopped the target\n", runs);
  return 0;
}
