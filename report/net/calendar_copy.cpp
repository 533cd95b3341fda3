// The kept copies of fetched calendars.
#include "report/net/calendar_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <vector>

#include "report/net/calendar_document.h"

namespace solmek {
namespace {

constexpr std::string_view kMagic = "SOLMEK CALENDAR COPY 1";

// Makes `path` and its missing parents, each new one 0700.
bool MakeFolders(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) {
    return false;
  }
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

template <typename T>
bool ParseNumber(std::string_view text, T& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string CopyPath(std::string_view folder, std::string_view shownUrl) {
  // FNV-1a, 64 bits: stable across runs and builds.
  uint64_t hash = 14695981039346656037ULL;
  for (char c : shownUrl) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.ics", static_cast<unsigned long long>(hash));
  std::string path(folder);
  path += '/';
  path += name;
  return path;
}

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

bool WriteCalendarCopy(const std::string& folder, const CalendarCopy& copy) {
  if (!MakeFolders(folder)) return false;
  std::string temporary = folder + "/.copy-XXXXXX";
  // mkstemp makes the file 0600.
  int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  bool ok = WriteAll(fd, SerializeCopy(copy)) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(temporary.c_str(), CopyPath(folder, copy.url).c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

std::optional<CalendarCopy> ReadCalendarCopy(const std::string& folder, std::string_view shownUrl) {
  std::string path = CopyPath(folder, shownUrl);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  std::optional<CalendarCopy> copy = ParseCopy(bytes);
  // A hash shared by two URLs must not give one the other's calendar.
  if (copy && copy->url != shownUrl) return std::nullopt;
  return copy;
}

}  // namespace solmek
