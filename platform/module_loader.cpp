// The module loader: dlopen of a file in the module folder, its entry point, its table's
// header checked.
#include "platform/module_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace solmek {
namespace {

// The entry point every module exports: no arguments, its table.
using ModuleEntry = const ModuleHeader* (*)();

std::string ExecutablePath() {
  std::string path(4096, '\0');
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return "";
    if (static_cast<size_t>(n) < path.size()) {
      path.resize(static_cast<size_t>(n));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

[[noreturn]] void Fail(const std::string& path, const ModuleSpec& spec, const std::string& why,
                       const std::string& remedy) {
  std::string text = "the module ";
  text += path;
  text += " (";
  text += spec.purpose;
  text += ") cannot be used: ";
  text += why;
  text += ". ";
  text += remedy;
  throw ModuleError(text);
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string ModuleDirectory(const std::string& relative,
                            const std::vector<std::string>& elsewhere) {
  std::string dir;
  if (!relative.empty() && relative.front() == '/') {
    dir = relative;
  } else {
    std::string exe = ExecutablePath();
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos) {
      // No /proc (a bare chroot): only the installed folders are left.
      for (const std::string& other : elsewhere) {
        if (IsDirectory(other)) return other;
      }
      return "";
    }
    dir = exe.substr(0, slash);
    if (!relative.empty() && relative != ".") {
      dir += '/';
      dir += relative;
    }
    // The executable's path has no links left in it, so "bin/.." is its folder's parent.
    dir = std::filesystem::path(dir).lexically_normal().string();
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  }
  if (IsDirectory(dir)) return dir;
  for (const std::string& other : elsewhere) {
    if (IsDirectory(other)) return other;
  }
  return dir;
}

const ModuleHeader& LoadModule(const std::string& directory, const ModuleSpec& spec,
                               const ModuleExpectation& expected, const std::string& remedy) {
  if (directory.empty()) {
    Fail(spec.file, spec, "the program's own file cannot be found through /proc/self/exe", remedy);
  }
  const std::string path = directory + "/" + spec.file;
  // RTLD_NOW: a module whose libraries or symbols are missing fails here, with the loader's
  // reason, rather than halfway through a report. It is never unloaded: objects it made
  // (outputs, print jobs) live until the run ends.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    std::string why = error == nullptr ? "it cannot be loaded" : error;
    // The loader's reason begins with the path already named.
    if (why.starts_with(path + ": ")) why.erase(0, path.size() + 2);
    Fail(path, spec, why, remedy);
  }
  void* symbol = dlsym(handle, spec.entry);
  if (symbol == nullptr) {
    dlclose(handle);
    Fail(path, spec, std::string("it has no entry point ") + spec.entry, remedy);
  }
  ModuleEntry entry = nullptr;
  static_assert(sizeof entry == sizeof symbol);
  std::memcpy(&entry, &symbol, sizeof entry);
  const ModuleHeader* table = entry();
  if (table == nullptr || table->abi != expected.abi || table->size != expected.size ||
      table->version == nullptr || std::strcmp(table->version, expected.version) != 0) {
    // The reason is taken while the module's table is still mapped.
    std::string why = "it belongs to another build of the program";
    if (table != nullptr && table->version != nullptr) {
      why += " (version ";
      why += table->version;
      why += ", this program is ";
      why += expected.version;
      why += ")";
    }
    dlclose(handle);
    Fail(path, spec, why, remedy);
  }
  return *table;
}

}  // namespace solmek
