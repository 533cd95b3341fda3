// iCalendar documents as text.
#include "report/net/calendar_document.h"

#include <set>

#include "platform/columns.h"
#include "platform/text.h"

namespace solmek {
namespace {

// The physical lines of a document, without their line ends (CR LF or LF).
std::vector<std::string_view> Lines(std::string_view text) {
  // The views point into `text` and are valid only as long as it is. A last line without a line
  // end is taken too, and a final line end adds no empty line.
  std::vector<std::string_view> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// iCalendar folds a long line by a line end followed by one blank or tab, which is not part of the
// content.
bool IsContinuation(std::string_view line) {
  return !line.empty() && (line[0] == ' ' || line[0] == '\t');
}

// The property name of a content line: up to the first ";" or ":".
std::string_view NameOf(std::string_view line) {
  // "DTSTART;TZID=X:2026" gives "DTSTART"; a line with neither mark is returned whole.
  size_t end = line.find_first_of(";:");
  return line.substr(0, end == std::string_view::npos ? line.size() : end);
}

// The value of an unfolded content line: after the first ":" outside quoted parameters.
std::string_view ValueOf(std::string_view line) {
  // A colon between quotes belongs to a parameter: X;P="a:b":c gives "c".
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return line.substr(i + 1);
  }
  return {};
}

// The TZID of a VTIMEZONE block's unfolded lines.
std::string TzidOf(const std::vector<std::string>& block) {
  for (const std::string& line : block) {
    if (SameNoCase(NameOf(line), "TZID")) return std::string(ValueOf(line));
  }
  return {};
}

}  // namespace

bool LooksLikeICalendarDocument(std::string_view body) {
  // The byte-order mark goes first, since the search for the first non-blank below would stop at
  // it.
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  size_t first = body.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return false;
  return StartsWithNoCase(body.substr(first), "BEGIN:VCALENDAR");
}

std::string CalendarNameOf(std::string_view document) {
  std::vector<std::string_view> lines = Lines(document);
  // Depth 1 is directly inside the VCALENDAR. An X-WR-CALNAME within an event or another component
  // lies deeper and is passed over.
  int depth = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (IsContinuation(line)) continue;
    if (StartsWithNoCase(line, "BEGIN:")) {
      ++depth;
      continue;
    }
    if (StartsWithNoCase(line, "END:")) {
      --depth;
      continue;
    }
    if (depth != 1 || !SameNoCase(NameOf(line), "X-WR-CALNAME")) continue;
    std::string unfolded(line);
    // Only the one folding character is dropped from each continuation line, so "Wo" followed by "
    // rk" gives "Work".
    for (size_t j = i + 1; j < lines.size() && IsContinuation(lines[j]); ++j) {
      unfolded += lines[j].substr(1);
    }
    std::string_view value = ValueOf(unfolded);
    std::string name;
    for (size_t k = 0; k < value.size(); ++k) {
      // A backslash is dropped and the character after it kept, so "\," gives a comma; an escaped
      // line break becomes a blank, as the name must fit on one line. A backslash at the very end
      // stays.
      if (value[k] == '\\' && k + 1 < value.size()) {
        char next = value[++k];
        name += (next == 'n' || next == 'N') ? ' ' : next;
      } else {
        name += value[k];
      }
    }
    return CleanName(name);
  }
  return {};
}

std::string CleanName(std::string_view name) {
  std::string out;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7F) ? ' ' : c;
  }
  size_t last = out.find_last_not_of(' ');
  if (last == std::string::npos) return {};
  out.resize(last + 1);
  std::string_view kept = TailColumns(out, kNameColumnLimit, kNameByteLimit);
  size_t first = kept.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(kept.substr(first));
}

std::string JoinCalendarObjects(const std::vector<std::string>& objects) {
  std::string zones;
  std::string components;
  std::set<std::string> zonesTaken;
  for (const std::string& object : objects) {
    std::vector<std::string_view> lines = Lines(object);
    int depth = 0;
    bool inZone = false;
    // The block of the component being copied, as physical lines and as unfolded lines; the
    // names of its components still open; whether an END named another than the one it closed.
    std::string block;
    std::vector<std::string> unfolded;
    std::vector<std::string_view> open;
    bool broken = false;
    for (std::string_view line : lines) {
      if (line.empty()) continue;
      bool continuation = IsContinuation(line);
      bool begins = !continuation && StartsWithNoCase(line, "BEGIN:");
      bool ends = !continuation && StartsWithNoCase(line, "END:");
      if (begins && depth == 1) {
        inZone = SameNoCase(line.substr(6), "VTIMEZONE");
        block.clear();
        unfolded.clear();
        open.clear();
        broken = false;
      }
      if (begins && depth >= 1) open.push_back(line.substr(6));
      if (ends && depth >= 2) {
        if (open.empty() || !SameNoCase(open.back(), line.substr(4))) broken = true;
        if (!open.empty()) open.pop_back();
      }
      if (begins) ++depth;
      if (depth >= 2) {
        block += line;
        block += "\r\n";
        if (continuation && !unfolded.empty()) {
          unfolded.back() += line.substr(1);
        } else {
          unfolded.emplace_back(line);
        }
      }
      if (ends) {
        --depth;
        if (depth == 1) {
          // A component whose END lines do not name what they close is left out: copied, it
          // could end the joined calendar early (an END:VCALENDAR inside an event) or leave a
          // component open.
          if (!broken && !inZone) {
            components += block;
          } else if (!broken && zonesTaken.insert(TzidOf(unfolded)).second) {
            zones += block;
          }
          block.clear();
          unfolded.clear();
        }
      }
    }
  }
  std::string out =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//solmek//calendar collection//EN\r\n";
  out += zones;
  out += components;
  out += "END:VCALENDAR\r\n";
  return out;
}

}  // namespace solmek
