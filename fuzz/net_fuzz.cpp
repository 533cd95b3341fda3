// Fuzz target: the server code that reads what a server or a file gives, without the network:
// the multistatus reader, the offline copy's reader and writer, the joining of a collection's
// objects and the netrc look-up.
//
// Input: parts split at the byte 0x1E (fuzz_support.h). Part 0 is read as a multistatus answer,
// as an offline copy's file and as a netrc file; part 1 is a URL and a host, part 2 a name and
// a login, part 3 a document; every part is one calendar object of a collection. Each part is
// given in a buffer of its own size, so that the sanitizers see a read past its end.
//
// Checked: the multistatus reader gives a reason or responses whose status is their status
// line's; a multistatus made of the parts (escaped) gives them back; a copy serialised, or
// written into a folder and read back, gives back the same fields and the same bytes; a copy
// read from any bytes is the same when serialised and read again; the joined objects are one
// calendar whose components nest with END lines that name what they close, zones first, and
// joining it again gives it back; a netrc entry found is of the host and the login asked for,
// and an entry made of the parts is found.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/text.h"
#include "report/net/calendar_copy.h"
#include "report/net/calendar_document.h"
#include "report/net/dav_multistatus.h"
#include "report/net/netrc_entry.h"

using namespace solmek;

namespace {

// A part in a heap block of exactly its size.
class ExactBuffer {
 public:
  explicit ExactBuffer(std::string_view bytes)
      : size_(bytes.size()), data_(new char[bytes.empty() ? 1 : bytes.size()]) {
    if (!bytes.empty()) std::memcpy(data_.get(), bytes.data(), bytes.size());
  }
  std::string_view View() const { return {data_.get(), size_}; }

 private:
  size_t size_;
  std::unique_ptr<char[]> data_;
};

std::string Trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// `text` with every byte that is not part of a character XML allows replaced by '?'.
std::string XmlCharacters(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b = byte(i);
    size_t length = b < 0x80             ? 1
                    : (b & 0xE0) == 0xC0 ? 2
                    : (b & 0xF0) == 0xE0 ? 3
                    : (b & 0xF8) == 0xF0 ? 4
                                         : 0;
    uint32_t code = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
    bool ok = length != 0 && i + length <= text.size();
    for (size_t k = 1; ok && k < length; ++k) {
      ok = (byte(i + k) & 0xC0) == 0x80;
      code = code << 6 | (byte(i + k) & 0x3F);
    }
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    ok = ok && code >= kLeast[length] &&
         (code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
          (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF));
    if (ok) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out += '?';
      ++i;
    }
  }
  return out;
}

// XML characters as element text (a carriage return as a reference, which the parser keeps).
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void CheckMultistatus(std::string_view answer) {
  ExactBuffer buffer(answer);
  Multistatus ms = ParseMultistatus(buffer.View());
  FUZZ_CHECK(ms.ok == ms.error.empty(), ms.error);
  if (!ms.ok) FUZZ_CHECK(ms.responses.empty());
  for (const DavResponse& r : ms.responses) {
    FUZZ_CHECK(r.status == StatusCode(r.statusLine), r.statusLine);
    FUZZ_CHECK(r.href == Trimmed(r.href) && r.displayName == Trimmed(r.displayName));
    FUZZ_CHECK(r.hasCalendarData || r.calendarData.empty());
    for (const DavFailure& f : r.failures) {
      FUZZ_CHECK(f.status == StatusCode(f.statusLine) && (f.status < 200 || f.status >= 300),
                 f.statusLine);
    }
  }
}

// A calendar-query answer of the parts: a calendar with its name and data, and a property the
// server did not have.
void CheckMultistatusOfParts(const std::string& href, const std::string& name,
                             const std::string& data) {
  const std::string h = XmlCharacters(href);
  const std::string n = XmlCharacters(name);
  const std::string d = XmlCharacters(data);
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">\n"
      "<d:response><d:href>" +
      Escaped(h) +
      "</d:href><d:propstat><d:prop><d:resourcetype><d:collection/><c:calendar/>"
      "</d:resourcetype><d:displayname>" +
      Escaped(n) + "</d:displayname><c:calendar-data>" + Escaped(d) +
      "</c:calendar-data></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
      "<d:propstat><d:prop><d:getetag/></d:prop><d:status>HTTP/1.1 404 Not Found</d:status>"
      "</d:propstat></d:response>\n</d:multistatus>\n";
  ExactBuffer buffer(xml);
  Multistatus ms = ParseMultistatus(buffer.View());
  FUZZ_CHECK(ms.ok, ms.error + "\n" + xml);
  FUZZ_CHECK(ms.responses.size() == 1);
  const DavResponse& r = ms.responses[0];
  FUZZ_CHECK(r.href == Trimmed(h), r.href);
  FUZZ_CHECK(r.displayName == Trimmed(n), r.displayName);
  FUZZ_CHECK(r.calendarCollection && r.hasCalendarData && r.calendarData == d, r.calendarData);
  FUZZ_CHECK(r.failures.size() == 1 && r.failures[0].status == 404 &&
             r.failures[0].properties == std::vector<std::string>{"getetag"});
}

bool SameCopy(const CalendarCopy& a, const CalendarCopy& b) {
  return a.url == b.url && a.fetchedAt == b.fetchedAt && a.displayName == b.displayName &&
         a.whole == b.whole &&
         (a.whole || (a.beginDate == b.beginDate && a.endDate == b.endDate)) &&
         a.document == b.document;
}

// The folder of the copies written: made once, removed at the end of the run (each copy is
// removed once checked).
class CopyFolder {
 public:
  CopyFolder() {
    const char* tmp = std::getenv("TMPDIR");
    path_ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/solmek-net-fuzz-XXXXXX";
    FUZZ_CHECK(mkdtemp(path_.data()) != nullptr, path_);
  }
  ~CopyFolder() { rmdir(path_.c_str()); }
  CopyFolder(const CopyFolder&) = delete;
  CopyFolder& operator=(const CopyFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

std::string FileBytes(const std::string& path) {
  std::string bytes;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  FUZZ_CHECK(fd >= 0, path);
  char block[4096];
  for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;)
    bytes.append(block, static_cast<size_t>(n));
  close(fd);
  return bytes;
}

void CheckCopy(std::string_view fileBytes, const std::vector<std::string>& parts) {
  // Whatever a copy's file holds: what is read is read the same after being written again.
  ExactBuffer buffer(fileBytes);
  if (std::optional<CalendarCopy> read = ParseCopy(buffer.View())) {
    std::optional<CalendarCopy> again = ParseCopy(SerializeCopy(*read));
    FUZZ_CHECK(again && SameCopy(*read, *again));
  }

  // A copy as the fetch makes it: the URL on one line, a clean name, any document and range.
  CalendarCopy copy;
  for (char c : parts.size() > 1 ? parts[1] : std::string("https://h/c.ics")) {
    if (c != '\n') copy.url += c;
  }
  copy.displayName = CleanName(parts.size() > 2 ? parts[2] : std::string());
  copy.document = parts.size() > 3 ? parts[3] : std::string();
  uint64_t bits = 0;
  std::memcpy(&bits, fileBytes.data(), std::min(fileBytes.size(), sizeof bits));
  copy.fetchedAt = static_cast<std::time_t>(static_cast<int64_t>(bits));
  copy.whole = (bits & 1) != 0;
  if (!copy.whole) {
    copy.beginDate = DayNumber{static_cast<uint16_t>(bits >> 8)};
    copy.endDate = DayNumber{static_cast<uint16_t>(bits >> 24)};
  }
  const std::string serialised = SerializeCopy(copy);
  std::optional<CalendarCopy> parsed = ParseCopy(serialised);
  FUZZ_CHECK(parsed && SameCopy(copy, *parsed), serialised);

  // Written into a folder and read back: the same bytes, the same fields and range.
  static const CopyFolder copies;
  const std::string& folder = copies.Path();
  FUZZ_CHECK(WriteCalendarCopy(folder, copy), copy.url);
  const std::string path = CopyPath(folder, copy.url);
  FUZZ_CHECK(FileBytes(path) == serialised);
  std::optional<CalendarCopy> back = ReadCalendarCopy(folder, copy.url);
  FUZZ_CHECK(back && SameCopy(copy, *back) && back->Covers(copy.beginDate, copy.endDate));
  FUZZ_CHECK(unlink(path.c_str()) == 0, path);
}

// The lines of a joined document, which ends every line with CR LF.
std::vector<std::string_view> JoinedLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find("\r\n");
    FUZZ_CHECK(end != std::string_view::npos, "a joined document's last line has no line end");
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return lines;
}

void CheckJoin(const std::vector<std::string>& objects) {
  const std::string joined = JoinCalendarObjects(objects);
  FUZZ_CHECK(LooksLikeICalendarDocument(joined));
  std::vector<std::string_view> lines = JoinedLines(joined);
  FUZZ_CHECK(lines.size() >= 2 && lines.front() == "BEGIN:VCALENDAR" &&
             lines.back() == "END:VCALENDAR");
  // One calendar: every component inside it closed by an END of its own name, the calendar's
  // END the last line; its time zones before its other components.
  std::vector<std::string> open;
  bool otherSeen = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    FUZZ_CHECK(i == 0 || !open.empty(), "a line after the calendar's END");
    if (line.empty() || line[0] == ' ' || line[0] == '\t') continue;
    if (StartsWithNoCase(line, "BEGIN:")) {
      std::string name = UpperCase(line.substr(6));
      if (open.size() == 1) {
        if (name == "VTIMEZONE") {
          FUZZ_CHECK(!otherSeen, "a time zone after another component");
        } else {
          otherSeen = true;
        }
      }
      open.push_back(name);
    } else if (StartsWithNoCase(line, "END:")) {
      FUZZ_CHECK(!open.empty() && open.back() == UpperCase(line.substr(4)),
                 "END:" + std::string(line.substr(4)) + " closes " +
                     (open.empty() ? std::string("nothing") : open.back()));
      open.pop_back();
    }
  }
  FUZZ_CHECK(open.empty(), "the calendar is not closed");
  // Each zone once and every component kept: joining the calendar again gives it back.
  FUZZ_CHECK(JoinCalendarObjects({joined}) == joined, joined);
  // The calendar's own properties are left out.
  FUZZ_CHECK(CalendarNameOf(joined).empty());
}

// A netrc token quoted, and kept apart from the file's keywords.
std::string NetrcToken(std::string_view text, std::string_view fallback) {
  std::string token(text.empty() ? fallback : text);
  for (std::string_view keyword :
       {"machine", "default", "login", "password", "account", "macdef"}) {
    if (token == keyword) token += 'x';
  }
  return token;
}

std::string Quoted(std::string_view token) {
  std::string out = "\"";
  for (char c : token) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

void CheckNetrc(std::string_view text, const std::string& host, const std::string& login) {
  ExactBuffer buffer(text);
  NetrcEntry e = FindNetrcEntry(buffer.View(), host, login);
  if (e.found) {
    FUZZ_CHECK(e.isDefault ? e.machine.empty() : SameNoCase(e.machine, host), e.machine);
    FUZZ_CHECK(login.empty() || e.login == login, e.login);
  } else {
    FUZZ_CHECK(e.machine.empty() && e.login.empty() && !e.isDefault);
  }

  // An entry of the parts is found by its host in capitals, with and without its login; a
  // login it does not have finds nothing (the default entry has another).
  const std::string h = NetrcToken(host, "host");
  const std::string l = NetrcToken(login, "user");
  const std::string file = "machine " + Quoted(h) + " login " + Quoted(l) + " password " +
                           Quoted(l + "-secret") + "\ndefault login \"default-user\"\n";
  const std::string upper = UpperCase(h);
  for (const std::string& asked : {l, std::string()}) {
    NetrcEntry found = FindNetrcEntry(file, upper, asked);
    FUZZ_CHECK(found.found && !found.isDefault && found.machine == h && found.login == l,
               file + " asked " + upper + " " + asked);
  }
  FUZZ_CHECK(!FindNetrcEntry(file, upper, l + "x").found, file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> parts = fuzz::SplitParts(data, size);
  auto part = [&](size_t i) { return i < parts.size() ? parts[i] : std::string(); };
  CheckMultistatus(parts[0]);
  CheckMultistatusOfParts(part(1), part(2), part(3));
  CheckCopy(parts[0], parts);
  CheckJoin(parts);
  CheckNetrc(parts[0], part(1), part(2));
  return 0;
}
