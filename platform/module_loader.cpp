// The module loader: where a module may be taken from, its file checked before it is mapped,
// dlopen, its entry point, its table's header checked.
#include "platform/module_loader.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/file_descriptor.h"

namespace solmek {
namespace {

// The entry point every module exports: no arguments, its table.
using ModuleEntry = const ModuleHeader* (*)();

// The ELF word size and byte order of this program: a module of any other cannot be read
// with its structures, nor loaded.
constexpr unsigned char kElfClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kElfData =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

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

// `length` bytes from `offset` end within a file of `size` bytes (no overflow on the way).
bool Within(uint64_t offset, uint64_t length, uint64_t size) {
  return offset <= size && length <= size - offset;
}

std::string CutShort(const std::string& what, uint64_t size) {
  return "it is damaged or cut short (" + what + " past the end of its " + std::to_string(size) +
         " bytes)";
}

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Why the owner and mode `st` of the module file or one of its folders (`what`) let someone
// other than root and the running user `self` change it; empty when nothing does. A sticky
// folder of root (as /tmp) keeps what belongs to us in it ours, so it counts as safe.
std::string OwnerProblem(const std::string& what, const struct stat& st, uid_t self) {
  if (st.st_uid != 0 && st.st_uid != self) {
    return what + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  }
  const bool stickyOfRoot = S_ISDIR(st.st_mode) && st.st_uid == 0 && (st.st_mode & S_ISVTX) != 0;
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !stickyOfRoot) {
    return what + " can be written by other users (mode " + ModeText(st.st_mode) + ")";
  }
  return "";
}

// Why the folders of `file` (absolute, no links left), from the root down, might hold what
// another user put there; empty when none might. The first one from the top is named: from
// there down anything could have been made.
std::string FolderProblem(const std::string& file, uid_t self) {
  for (size_t slash = 0; slash != std::string::npos && slash < file.size();
       slash = file.find('/', slash + 1)) {
    const std::string folder = slash == 0 ? "/" : file.substr(0, slash);
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      return "the folder " + folder + " cannot be checked";
    }
    std::string problem = OwnerProblem("the folder " + folder, st, self);
    if (!problem.empty()) return problem;
  }
  return "";
}

bool ReadAt(int fd, uint64_t offset, void* to, size_t size) {
  auto* bytes = static_cast<char*>(to);
  while (size > 0) {
    ssize_t n = pread(fd, bytes, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

// dlopen of the checked file `resolved` (named `path` in errors), its entry point and its
// table checked.
const ModuleHeader& Open(const std::string& path, const std::string& resolved,
                         const ModuleSpec& spec, const ModuleExpectation& expected,
                         const std::string& remedy) {
  // RTLD_NOW: a module whose libraries or symbols are missing fails here, with the loader's
  // reason, rather than halfway through a report. It is never unloaded: objects it made
  // (outputs, print jobs) live until the run ends.
  void* handle = dlopen(resolved.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    std::string why = error == nullptr ? "it cannot be loaded" : error;
    // The loader's reason begins with the path already named.
    if (why.starts_with(resolved + ": ")) why.erase(0, resolved.size() + 2);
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
  if (table == nullptr || table->layout != expected.layout || table->size != expected.size ||
      table->version == nullptr || std::strcmp(table->version, expected.version) != 0) {
    // The reason is taken while the module's table is still mapped.
    std::string why = "it belongs to another build of the program";
    if (table != nullptr && table->version != nullptr) {
      if (std::strcmp(table->version, expected.version) != 0) {
        why += " (version ";
        why += table->version;
        why += ", this program is ";
        why += expected.version;
        why += ")";
      } else {
        // The same version built from other lists of functions (a build tree half rebuilt).
        why += " (its table of functions is not the one this program calls)";
      }
    }
    dlclose(handle);
    Fail(path, spec, why, remedy);
  }
  return *table;
}

}  // namespace

std::vector<std::string> ModuleDirectories(const std::string& relative,
                                           const std::vector<std::string>& elsewhere) {
  std::vector<std::string> dirs;
  auto add = [&dirs](const std::string& dir) {
    if (!dir.empty() && std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) {
      dirs.push_back(dir);
    }
  };
  if (!relative.empty() && relative.front() == '/') {
    add(relative);
  } else {
    const std::string exe = ExecutablePath();
    const size_t slash = exe.rfind('/');
    // No /proc (a bare chroot): only the installed folders are left.
    if (slash != std::string::npos) {
      std::string dir = exe.substr(0, slash);
      if (!relative.empty() && relative != ".") {
        dir += '/';
        dir += relative;
      }
      // The executable's path has no links left in it, so "bin/.." is its folder's parent.
      dir = std::filesystem::path(dir).lexically_normal().string();
      if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
      add(dir);
    }
  }
  for (const std::string& other : elsewhere) add(other);
  return dirs;
}

std::string ModuleLayoutProblem(uint64_t size, const FileReader& read) {
  using Ehdr = ElfW(Ehdr);
  using Phdr = ElfW(Phdr);
  using Shdr = ElfW(Shdr);
  Ehdr header{};
  if (size < sizeof header || !read(0, &header, sizeof header)) {
    return "it is too short for a shared object (" + std::to_string(size) + " bytes)";
  }
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    return "it is not a shared object (no ELF header)";
  }
  if (header.e_ident[EI_CLASS] != kElfClass || header.e_ident[EI_DATA] != kElfData ||
      header.e_ident[EI_VERSION] != EV_CURRENT) {
    return "it is not a shared object of this machine";
  }
  if (header.e_type != ET_DYN)
    return "it is not a shared object (ELF type " + std::to_string(header.e_type) + ")";
  if (header.e_phentsize != sizeof(Phdr) || header.e_phnum == 0) {
    return "it is damaged (no program headers)";
  }
  if (!Within(header.e_phoff, uint64_t{header.e_phnum} * sizeof(Phdr), size)) {
    return CutShort("its program headers", size);
  }
  bool loadable = false;
  for (uint64_t i = 0; i < header.e_phnum; ++i) {
    Phdr segment{};
    if (!read(header.e_phoff + i * sizeof(Phdr), &segment, sizeof segment)) {
      return CutShort("its program headers", size);
    }
    // Every segment read from the file, not only those mapped: the loader reads the
    // dynamic section and the notes through them.
    if (!Within(segment.p_offset, segment.p_filesz, size)) return CutShort("a segment", size);
    if (segment.p_type == PT_LOAD) {
      loadable = true;
      if (segment.p_filesz > segment.p_memsz) return "it is damaged (a segment larger on disk)";
    }
  }
  if (!loadable) return "it is damaged (no loadable segment)";
  if (header.e_shoff == 0 && header.e_shnum == 0) return "";
  if (header.e_shentsize != sizeof(Shdr)) return "it is damaged (its section headers)";
  uint64_t sections = header.e_shnum;
  if (sections == 0) {
    // More sections than the header's field holds: their count is the first section's size.
    Shdr first{};
    if (!Within(header.e_shoff, sizeof first, size) ||
        !read(header.e_shoff, &first, sizeof first)) {
      return CutShort("its section headers", size);
    }
    sections = first.sh_size;
  }
  if (sections > size / sizeof(Shdr) || !Within(header.e_shoff, sections * sizeof(Shdr), size)) {
    return CutShort("its section headers", size);
  }
  for (uint64_t i = 0; i < sections; ++i) {
    Shdr section{};
    if (!read(header.e_shoff + i * sizeof(Shdr), &section, sizeof section)) {
      return CutShort("its section headers", size);
    }
    if (section.sh_type != SHT_NOBITS && !Within(section.sh_offset, section.sh_size, size)) {
      return CutShort("a section", size);
    }
  }
  return "";
}

const ModuleHeader& LoadModule(const std::vector<std::string>& directories, const ModuleSpec& spec,
                               const ModuleExpectation& expected, const std::string& remedy) {
  if (directories.empty()) {
    Fail(spec.file, spec, "the program's own file cannot be found through /proc/self/exe", remedy);
  }
  const uid_t self = geteuid();
  const std::string missing = "cannot open shared object file: No such file or directory";
  std::string refused;  // the first module refused, and why
  std::string refusedWhy;
  for (const std::string& dir : directories) {
    if (!IsDirectory(dir)) continue;
    const std::string path = dir + "/" + spec.file;
    // What the dynamic loader will open: the file with every link resolved. Once it and its
    // folders are found to belong to root or to us with no one else allowed to write to them,
    // no one else can change what that path names before the checks below and dlopen open it.
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    if (real == nullptr) {
      const int error = errno;
      // A refused module before: the installed folders without one name it.
      if (error == ENOENT && !refused.empty()) continue;
      Fail(path, spec,
           error == ENOENT ? missing : std::string("cannot open it: ") + strerror(error), remedy);
    }
    const std::string resolved = real.get();
    // Nothing is opened before it is known to be safe and a regular file: opening a device
    // can have effects of its own, and a FIFO would hang the run.
    struct stat named {};
    if (stat(resolved.c_str(), &named) != 0) {
      Fail(path, spec, std::string("cannot open it: ") + strerror(errno), remedy);
    }
    std::string problem = FolderProblem(resolved, self);
    if (problem.empty()) problem = OwnerProblem("it", named, self);
    if (!problem.empty()) {
      if (refused.empty()) {
        refused = path;
        refusedWhy = problem;
      }
      continue;
    }
    if (!S_ISREG(named.st_mode)) Fail(path, spec, "it is not a regular file", remedy);
    const int fd = open(resolved.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) Fail(path, spec, std::string("cannot open it: ") + strerror(errno), remedy);
    const FileDescriptor closer(fd);
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_dev != named.st_dev || st.st_ino != named.st_ino ||
        !S_ISREG(st.st_mode)) {
      Fail(path, spec, "it changed while it was checked", remedy);
    }
    const std::string damage = ModuleLayoutProblem(
        static_cast<uint64_t>(st.st_size),
        [fd](uint64_t offset, void* to, size_t size) { return ReadAt(fd, offset, to, size); });
    if (!damage.empty()) Fail(path, spec, damage, remedy);
    return Open(path, resolved, spec, expected, remedy);
  }
  if (!refused.empty()) {
    Fail(refused, spec,
         refusedWhy + "; a module is taken only from where no other user can have put it", remedy);
  }
  Fail(directories.front() + "/" + spec.file, spec, missing, remedy);
}

}  // namespace solmek
