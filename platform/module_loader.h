// Shared objects of the program loaded when a run first needs them (dlopen), found in the
// module folder beside the running executable, so that a build tree and an installed tree
// both work as they are.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace solmek {

/// A module that cannot be used: missing, broken, or of another build. what() is the whole
/// message for the user: the module file, why, and how to get it back.
class ModuleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The start of every module's table of functions: what the loader checks before it trusts
/// the rest of the table. Its layout never changes, so that any build can read any other's.
struct ModuleHeader {
  uint32_t abi = 0;               // layout generation of the tables
  uint32_t size = 0;              // sizeof the whole table
  const char* version = nullptr;  // the program version the module was built for
};

/// One module: its file in the module folder, the C entry point that gives its table, and
/// what it is for (named in errors).
struct ModuleSpec {
  const char* file;
  const char* entry;
  const char* purpose;
};

/// What a table must show to be taken: the generation, the size and the version the caller
/// was built with.
struct ModuleExpectation {
  uint32_t abi;
  uint32_t size;
  const char* version;
};

/// The folder the modules are looked for in: `relative` (from the executable's folder to the
/// module folder, as installed) resolved against the folder of /proc/self/exe, when that
/// folder exists (a build tree, an installed tree). A copy of the program away from its tree
/// (a user's own copy with other defaults) takes the first of `elsewhere` that exists, the
/// installed module folders. When none exists, the first one (to be named in the error).
/// When the executable's own path cannot be read, the first of `elsewhere` that exists, or
/// empty.
std::string ModuleDirectory(const std::string& relative, const std::vector<std::string>& elsewhere);

/// Loads `spec` from `directory` and gives its table; the module stays loaded for the run.
/// Throws ModuleError when the file is missing or cannot be loaded, lacks the entry point,
/// or its table does not match `expected`; the message ends with `remedy`.
const ModuleHeader& LoadModule(const std::string& directory, const ModuleSpec& spec,
                               const ModuleExpectation& expected, const std::string& remedy);

}  // namespace solmek
