// The kept copies of fetched calendars.
#include "report/net/calendar_copy.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/file_descriptor.h"
#include "platform/fnv_hash.h"
#include "report/net/calendar_document.h"

namespace solmek {
namespace {

// ParseCopy compares the first line with this exactly, so changing the text makes it refuse every
// copy written before.
constexpr std::string_view kMagic = "SOLMEK CALENDAR COPY 1";

// Room for the header lines above the document's limit: the URL and the calendar's name.
constexpr size_t kHeaderRoom = size_t{1} << 20;

// Makes `path` and its missing parents, each new one 0700.
bool MakeFolders(const std::string& path) {
  struct stat st {};
  // A path that exists already is left with the mode it has; it fails only when it is not a
  // folder.
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = path.find_last_of('/');
  // Parents come first: for "a/b/c" the call makes "a/b", which in turn makes "a". The test `slash
  // > 0` ends the recursion below the root.
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) {
    return false;
  }
  // EEXIST counts as success because another process may have made the folder since the stat
  // above.
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// Why a file or folder of `st` may not be trusted, empty when it may: the copies are the
// user's alone.
std::string Untrusted(const struct stat& st) {
  if (st.st_uid != geteuid()) return "belongs to another user";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "is writable by other users";
  return {};
}

// The folder of the copies opened (the descriptor, -1 when there is none to use); `refused`
// tells why one that is there is not used. Every file of the copies is then opened relative
// to the descriptor, so that the folder checked is the folder used.
int OpenCopyFolder(const std::string& folder, std::string& refused) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    close(fd);
    return -1;
  }
  std::string why = Untrusted(st);
  if (!why.empty()) {
    refused = folder + " " + why;
    close(fd);
    return -1;
  }
  return fd;
}

// write may take only part of the bytes, so the loop goes on with the rest. An interrupted call is
// repeated; a return of 0 counts as failure, which keeps the loop from running forever.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// A new private file of the folder with a name no one can foretell (".copy-" and 12 random
// letters), made here and nowhere else; its descriptor, -1 when none could be made.
int MakeTemporary(int folder, std::string& name) {
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[12];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
    name = ".copy-";
    for (unsigned char r : random) name += kLetters[r % kLetters.size()];
    int fd =
        openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The whole text must be the number: "12" passes, while "", "12x", " 12" and a value too large for
// `T` fail.
template <typename T>
bool ParseNumber(std::string_view text, T& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// The copy's file name for `shownUrl`: a hash of the URL, so any URL makes a plain name.
std::string CopyName(std::string_view shownUrl) {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.ics",
                static_cast<unsigned long long>(Fnv1a64(shownUrl)));
  return name;
}

}  // namespace

std::string CopyPath(std::string_view folder, std::string_view shownUrl) {
  std::string path(folder);
  path += '/';
  path += CopyName(shownUrl);
  return path;
}

// The URL and the name are written as they are, so neither may hold a line break: ParseCopy
// accepts exactly five header lines.
std::string SerializeCopy(const CalendarCopy& copy) {
  std::string out(kMagic);
  out += "\nurl ";
  out += copy.url;
  out += "\nfetched ";
  out += std::to_string(static_cast<long long>(copy.fetchedAt));
  out += "\nname ";
  out += copy.displayName;
  out += "\nrange ";
  if (copy.whole) {
    out += "whole";
  } else {
    out += std::to_string(copy.beginDate.value);
    out += ' ';
    out += std::to_string(copy.endDate.value);
  }
  out += "\n\n";
  out += copy.document;
  return out;
}

std::optional<CalendarCopy> ParseCopy(std::string_view bytes) {
  CalendarCopy copy;
  size_t headerEnd = bytes.find("\n\n");
  if (headerEnd == std::string_view::npos) return std::nullopt;
  std::string_view header = bytes.substr(0, headerEnd + 1);
  copy.document = std::string(bytes.substr(headerEnd + 2));
  std::vector<std::string_view> lines;
  for (size_t at = 0; at < header.size();) {
    size_t end = header.find('\n', at);
    lines.push_back(header.substr(at, end - at));
    at = end + 1;
  }
  if (lines.size() != 5 || lines[0] != kMagic) return std::nullopt;
  auto field = [&](size_t i, std::string_view key) -> std::optional<std::string_view> {
    std::string_view line = lines[i];
    if (line.substr(0, key.size() + 1) != std::string(key) + " ") return std::nullopt;
    return line.substr(key.size() + 1);
  };
  auto url = field(1, "url");
  auto fetched = field(2, "fetched");
  auto name = field(3, "name");
  auto range = field(4, "range");
  if (!url || !fetched || !name || !range) return std::nullopt;
  copy.url = std::string(*url);
  long long seconds = 0;
  if (!ParseNumber(*fetched, seconds)) return std::nullopt;
  copy.fetchedAt = static_cast<std::time_t>(seconds);
  // Bounded as a fetched name is: the copy is a file like any other.
  copy.displayName = CleanName(*name);
  if (*range == "whole") {
    copy.whole = true;
  } else {
    size_t blank = range->find(' ');
    if (blank == std::string_view::npos ||
        !ParseNumber(range->substr(0, blank), copy.beginDate.value) ||
        !ParseNumber(range->substr(blank + 1), copy.endDate.value)) {
      return std::nullopt;
    }
    copy.whole = false;
  }
  return copy;
}

bool WriteCalendarCopy(const std::string& folder, const CalendarCopy& copy, std::string* refused) {
  if (!MakeFolders(folder)) return false;
  std::string why;
  FileDescriptor dir(OpenCopyFolder(folder, why));
  if (dir.Get() < 0) {
    if (refused != nullptr) *refused = why;
    return false;
  }
  std::string temporary;
  int fd = MakeTemporary(dir.Get(), temporary);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, SerializeCopy(copy)) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  const std::string name = CopyName(copy.url);
  if (ok) ok = renameat(dir.Get(), temporary.c_str(), dir.Get(), name.c_str()) == 0;
  if (!ok) unlinkat(dir.Get(), temporary.c_str(), 0);
  return ok;
}

std::optional<CalendarCopy> ReadCalendarCopy(const std::string& folder, std::string_view shownUrl,
                                             size_t documentLimit, std::string* refused) {
  std::string why;
  FileDescriptor dir(OpenCopyFolder(folder, why));
  auto refuse = [&](const std::string& reason) -> std::optional<CalendarCopy> {
    if (refused != nullptr) *refused = reason;
    return std::nullopt;
  };
  if (dir.Get() < 0) return why.empty() ? std::nullopt : refuse(why);
  const std::string name = CopyName(shownUrl);
  const std::string path = CopyPath(folder, shownUrl);
  // Never through a link; a FIFO or a device opens without waiting and is refused below.
  FileDescriptor fd(
      openat(dir.Get(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (fd.Get() < 0) return errno == ELOOP ? refuse(path + " is a symbolic link") : std::nullopt;
  struct stat st {};
  if (fstat(fd.Get(), &st) != 0) return std::nullopt;
  if (!S_ISREG(st.st_mode)) return refuse(path + " is not a regular file");
  why = Untrusted(st);
  if (!why.empty()) return refuse(path + " " + why);
  const size_t bound =
      documentLimit > SIZE_MAX - kHeaderRoom ? SIZE_MAX : documentLimit + kHeaderRoom;
  const std::string tooLarge = path + " is larger than " + AnswerLimitText(documentLimit);
  if (static_cast<unsigned long long>(st.st_size) > bound) return refuse(tooLarge);
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    // A file that grows while it is read is held to the same bound.
    if (bytes.size() + static_cast<size_t>(n) > bound) return refuse(tooLarge);
    bytes.append(buffer, static_cast<size_t>(n));
  }
  // The header is read apart and the document kept in the bytes read, so that a copy is held
  // once in memory, not twice.
  size_t headerEnd = bytes.find("\n\n");
  if (headerEnd == std::string::npos) return std::nullopt;
  std::optional<CalendarCopy> copy = ParseCopy(std::string_view(bytes).substr(0, headerEnd + 2));
  // A hash shared by two URLs must not give one the other's calendar.
  if (!copy || copy->url != shownUrl) return std::nullopt;
  bytes.erase(0, headerEnd + 2);
  copy->document = std::move(bytes);
  return copy;
}

}  // namespace solmek
