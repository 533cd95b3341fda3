// Shared objects of the program loaded when a run first needs them (dlopen), found in the
// module folder beside the running executable, so that a build tree and an installed tree
// both work as they are, and taken only from where no other user could have put them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
  uint32_t layout = 0;            // hash of the table's list of functions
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

/// What a table must show to be taken: the layout, the size and the version the caller was
/// built with.
struct ModuleExpectation {
  uint32_t layout;
  uint32_t size;
  const char* version;
};

/// The folders the modules are looked for in, in order: `relative` (from the executable's
/// folder to the module folder, as installed) resolved against the folder of /proc/self/exe
/// (a build tree, an installed tree), then `elsewhere`, the installed module folders, for a
/// copy of the program away from its tree. An absolute `relative` stands for itself; when the
/// executable's own path cannot be read, only `elsewhere` is left. No folder comes twice.
std::vector<std::string> ModuleDirectories(const std::string& relative,
                                           const std::vector<std::string>& elsewhere);

/// Reads `size` bytes at `offset` of a file into `to`; false when they cannot be read.
using FileReader = std::function<bool(uint64_t offset, void* to, size_t size)>;

/// What is wrong with a module file of `size` bytes that `read` gives, checked before the
/// dynamic loader maps it (a file cut short is a bus error once mapped): an ELF shared
/// object of this machine's word size and byte order whose program headers, segments,
/// section headers and sections all lie within the file. Empty when nothing is.
std::string ModuleLayoutProblem(uint64_t size, const FileReader& read);

/// Loads `spec` from the first of `directories` that exists and gives its table; the module
/// stays loaded for the run. A module is taken only when its file (links resolved) and every
/// folder above it up to the root belong to root or to the running user and no one else may
/// write to them (a sticky folder of root, as /tmp, holds what is ours safely); a module
/// elsewhere is refused and the next folder is looked in. Throws ModuleError when every
/// module found was refused (naming the first and why), when the file is missing, damaged
/// or cannot be loaded, lacks the entry point, or its table does not match `expected`; the
/// message ends with `remedy`.
const ModuleHeader& LoadModule(const std::vector<std::string>& directories, const ModuleSpec& spec,
                               const ModuleExpectation& expected, const std::string& remedy);

}  // namespace solmek
