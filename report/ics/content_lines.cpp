// Content lines for the parser: folded lines kept together, nesting bounded.
#include "report/ics/content_lines.h"

#include <libical/ical.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/fnv_hash.h"

namespace solmek {
namespace {

enum class LineKind { kOther, kBegin, kEnd };

// Whether a content line opens or closes a component: its name (up to the first ":" or ";",
// folds removed) is BEGIN or END in any case, as the parser reads it.
LineKind KindOf(std::string_view line) {
  std::string name;
  for (size_t i = 0; i < line.size() && name.size() <= 5; ++i) {
    char c = line[i];
    if (c == '\n' && i + 1 < line.size() && (line[i + 1] == ' ' || line[i + 1] == '\t')) {
      ++i;  // a fold: the line end and the blank that follows it are not part of the text
      continue;
    }
    if (c == '\r' && i + 1 < line.size() && line[i + 1] == '\n') continue;
    if (c == ':' || c == ';' || c == '\n') break;
    name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  if (name == "BEGIN") return LineKind::kBegin;
  if (name == "END") return LineKind::kEnd;
  return LineKind::kOther;
}

// A content line with its folds removed and its line end cut off.
std::string Unfolded(std::string_view line) {
  std::string text;
  text.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\r' && i + 1 < line.size() && line[i + 1] == '\n') continue;
    if (c == '\n') {
      if (i + 1 < line.size() && (line[i + 1] == ' ' || line[i + 1] == '\t')) ++i;
      continue;
    }
    text += c;
  }
  return text;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// The component a BEGIN or END line names, from the line unfolded and in capitals: what
// follows its first colon.
std::string ComponentName(const std::string& upper) {
  size_t colon = upper.find(':');
  return colon == std::string::npos ? std::string() : upper.substr(colon + 1);
}

// Whether a line holds a carriage return that does not end it with its line feed.
bool HasLoneReturn(std::string_view line) {
  for (size_t i = line.find('\r'); i != std::string_view::npos; i = line.find('\r', i + 1)) {
    if (i + 1 >= line.size() || line[i + 1] != '\n') return true;
  }
  return false;
}

// A property line split into its name and value; false when it is not one (a name of
// letters, digits and "-", parameters, and a value after a ":" outside quotes).
bool SplitProperty(const std::string& line, std::string& name, std::string& value) {
  size_t end = 0;
  while (end < line.size() &&
         (std::isalnum(static_cast<unsigned char>(line[end])) != 0 || line[end] == '-')) {
    ++end;
  }
  if (end == 0 || end >= line.size() || (line[end] != ':' && line[end] != ';')) return false;
  name = Upper(line.substr(0, end));
  bool quoted = false;
  for (size_t i = end; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) {
      value = line.substr(i + 1);
      return true;
    }
  }
  return false;
}

// The day of a DATE or DATE-TIME value as yyyymmdd, or 0 when the value is neither.
int DayOfValue(const std::string& value) {
  auto digits = [&](size_t from, size_t count) {
    if (value.size() < from + count) return false;
    for (size_t i = from; i < from + count; ++i) {
      if (value[i] < '0' || value[i] > '9') return false;
    }
    return true;
  };
  bool date = value.size() == 8 && digits(0, 8);
  bool time = (value.size() == 15 || (value.size() == 16 && value[15] == 'Z')) && digits(0, 8) &&
              value[8] == 'T' && digits(9, 6);
  return date || time ? std::stoi(value.substr(0, 8)) : 0;
}

// Blanks the parser takes off the ends of every value, and that a text value can keep: each
// is handed over as an escape that the parser keeps and reads back as that character.
bool KeptBlank(char c) { return c == ' ' || c == '\t' || c == '\f'; }

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-'; }

// Whether a property's value is text, by its name: a property of the standard whose value is
// TEXT (SUMMARY, DESCRIPTION, UID, TZID ...). `list` tells those whose value the parser splits
// at commas.
bool IsTextProperty(const std::string& upperName, bool& list) {
  list = upperName == "CATEGORIES" || upperName == "RESOURCES";
  if (upperName.starts_with("X-")) return false;
  icalproperty_kind kind = icalproperty_string_to_kind(upperName.c_str());
  return kind != ICAL_NO_PROPERTY && kind != ICAL_X_PROPERTY &&
         icalproperty_kind_to_value_kind(kind) == ICAL_TEXT_VALUE;
}

// Where the value of a text property begins in an unfolded line, found as the parser finds
// it; npos for another line, and for one where the parser could find it elsewhere (a
// backslash or an unclosed quote among the parameters, a TZID parameter, whose value the
// parser reads up to the last colon) or read it as another kind (a VALUE parameter).
size_t TextValueStart(const std::string& line, bool& list) {
  size_t end = 0;
  while (end < line.size() && IsNameChar(line[end])) ++end;
  if (end == 0 || end >= line.size() || !IsTextProperty(Upper(line.substr(0, end)), list)) {
    return std::string::npos;
  }
  size_t at = end;
  while (at < line.size() && line[at] == ';') {
    size_t name = at + 1;
    size_t equals = name;
    while (equals < line.size() && IsNameChar(line[equals])) ++equals;
    if (equals == name || equals >= line.size() || line[equals] != '=') return std::string::npos;
    std::string parameter = Upper(line.substr(name, equals - name));
    if (parameter == "TZID" || parameter == "VALUE") return std::string::npos;
    size_t value = equals + 1;
    if (value < line.size() && line[value] == '"') {
      at = line.find('"', value + 1);
      if (at == std::string::npos) return std::string::npos;
      ++at;
    } else {
      at = line.find_first_of(";:\"", value);
      if (at == std::string::npos || line[at] == '"') return std::string::npos;
    }
    if (line.substr(name, at - name).find('\\') != std::string::npos) return std::string::npos;
  }
  return at < line.size() && line[at] == ':' ? at + 1 : std::string::npos;
}

// A text property whose value begins or ends with blanks, as the parser keeps them: its first
// and last blank escaped, its folds removed, its line end kept. False when there is nothing to
// keep, or the line is not one whose value can be found surely.
bool WithBlanksKept(std::string_view raw, std::string& mended) {
  // Most lines have no blank after a colon or before their end: nothing to look at.
  size_t last = raw.size();
  while (last > 0 && (raw[last - 1] == '\n' || raw[last - 1] == '\r')) --last;
  bool trailing = last > 0 && KeptBlank(raw[last - 1]);
  bool leading = false;
  for (size_t colon = raw.find(':'); colon != std::string_view::npos && !leading;
       colon = raw.find(':', colon + 1)) {
    leading = colon + 1 < raw.size() &&
              (KeptBlank(raw[colon + 1]) || raw[colon + 1] == '\r' || raw[colon + 1] == '\n');
  }
  if (!leading && !trailing) return false;
  if (raw.find('\0') != std::string_view::npos || HasLoneReturn(raw)) return false;
  std::string line = Unfolded(raw);
  bool list = false;
  size_t from = TextValueStart(line, list);
  if (from == std::string::npos || from >= line.size()) return false;
  std::string_view value = std::string_view(line).substr(from);
  bool keepFirst = KeptBlank(value.front()) && value.size() > 1;
  // A list keeps its first blank only where the escape cannot change where the parser splits
  // it (it takes a comma three bytes after a backslash as part of a value).
  if (keepFirst && list &&
      (value.find('\\') != std::string_view::npos || (value.size() > 2 && value[2] == ','))) {
    keepFirst = false;
  }
  bool keepLast = KeptBlank(value.back());
  if (!keepFirst && !keepLast) return false;
  mended.assign(line, 0, from);
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    bool first = i == 0 && keepFirst;
    bool lastByte = i + 1 == value.size() && keepLast;
    if (!first && !lastByte) {
      mended += c;
      continue;
    }
    // An escape the parser keeps and reads back as the character: a tab and a form feed by
    // their letters; a blank as itself at the start, and at the end (where a blank would be
    // trimmed) as an escape the parser reads as a blank. A last blank already escaped only
    // needs its escape's second byte changed.
    size_t backslashes = 0;
    while (backslashes < i && value[i - 1 - backslashes] == '\\') ++backslashes;
    bool escaped = backslashes % 2 == 1;
    if (escaped) {
      mended += '_';
    } else if (c == '\t') {
      mended += "\\t";
    } else if (c == '\f') {
      mended += "\\f";
    } else {
      mended += lastByte ? "\\_" : "\\ ";
    }
  }
  mended.append(raw.substr(last));
  return true;
}

}  // namespace

namespace {

// The length of the content line at `at`: its physical line and every folded one after it.
size_t LineLengthAt(std::string_view text, size_t at) {
  size_t end = at;
  while (true) {
    size_t newline = text.find('\n', end);
    if (newline == std::string_view::npos) return text.size() - at;
    end = newline + 1;
    if (end >= text.size() || (text[end] != ' ' && text[end] != '\t')) return end - at;
  }
}

// What an event that can be held back holds, up to its END line.
struct EventScan {
  SkippedCopy copy;
  int start = 0;  // the day of DTSTART, 0 when it is not a date or time
  int end = 0;    // the day of DTEND
  int starts = 0;
  bool duration = false;
  bool badEnd = false;
  bool repeats = false;
  size_t after = 0;  // the first byte after its END line
};

// Scans the event whose BEGIN line ends at `at`; false when it cannot be held back: it holds
// another component than alarms directly inside, a line that is no well-formed property, a
// RECURRENCE-ID, a UID, SEQUENCE or DTSTAMP that is folded, written twice or odd, or no END.
bool ScanEvent(std::string_view text, size_t at, EventScan& scan) {
  int uids = 0;
  int sequences = 0;
  int stamps = 0;
  int open = 1;
  std::string name;
  std::string value;
  // The value of a property written on one physical line, as it stands in the file.
  auto inFile = [&](std::string_view raw, const std::string& line) {
    return raw.substr(line.size() - value.size(), value.size());
  };
  while (at < text.size()) {
    std::string_view raw = text.substr(at, LineLengthAt(text, at));
    at += raw.size();
    std::string line = Unfolded(raw);
    // The parser reads a line only up to a NUL byte and takes what follows as more of it, and
    // ends a line at a carriage return that ours keeps.
    if (line.empty() || raw.find('\0') != std::string_view::npos || HasLoneReturn(raw)) {
      return false;
    }
    LineKind kind = KindOf(raw);
    if (kind == LineKind::kBegin) {
      // Alarms, directly inside: the event nests no deeper when parsed alone.
      if (Upper(line) != "BEGIN:VALARM" || open > 1) return false;
      ++open;
      continue;
    }
    if (kind == LineKind::kEnd) {
      // Only an END of the open component's name closes it for the parser too (a bare "END"
      // closes nothing there).
      if (Upper(line) != (open > 1 ? "END:VALARM" : "END:VEVENT")) return false;
      if (--open == 0) break;
      continue;
    }
    if (!SplitProperty(line, name, value)) return false;
    if (open > 1) continue;  // an alarm's own lines
    bool folded = raw.find('\n') + 1 < raw.size();
    if (name == "RECURRENCE-ID") return false;
    if (name == "RRULE" || name == "RDATE" || name == "EXRULE") {
      scan.repeats = true;
    } else if (name == "DTSTART") {
      ++scan.starts;
      scan.start = DayOfValue(value);
    } else if (name == "DTEND") {
      scan.end = DayOfValue(value);
      scan.badEnd = scan.end == 0;
    } else if (name == "DURATION") {
      scan.duration = true;
    } else if (name == "UID") {
      // A UID as the parser reads it: one that loses bytes at its ends (a blank is kept, a
      // vertical tab not) would not be the same UID.
      auto lost = [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) != 0 && !KeptBlank(c);
      };
      if (value.find('\\') != std::string::npos || folded || ++uids > 1 ||
          (!value.empty() && (lost(value.front()) || lost(value.back())))) {
        return false;
      }
      scan.copy.uid = inFile(raw, line);
    } else if (name == "SEQUENCE") {
      if (value.empty() || value.size() > 9 ||
          value.find_first_not_of("0123456789") != std::string::npos || ++sequences > 1) {
        return false;
      }
      scan.copy.sequence = std::stoi(value);
    } else if (name == "DTSTAMP") {
      if (DayOfValue(value) == 0 || folded || ++stamps > 1) return false;
      scan.copy.stamp = inFile(raw, line);
    }
  }
  scan.after = at;
  return open == 0;
}

}  // namespace

uint32_t UidHash(std::string_view uid) { return Fnv1a32(uid); }

SkippedCopy ContentLines::CopyOf(const SkippedEvent& event) const {
  EventScan scan;
  size_t at = static_cast<size_t>(event.atHigh) << 32 | event.atLow;
  ScanEvent(text_, at, scan);
  return scan.copy;
}

bool ContentLines::HoldBackEvent(size_t begin) {
  if (window_.after == 0 && !defer_) return false;
  EventScan scan;
  if (!ScanEvent(text_, at_, scan)) return false;
  // A plain event wholly outside the window is left out; its copy still counts.
  bool plain = !scan.repeats && scan.starts == 1 && scan.start != 0 && !scan.badEnd;
  bool after = scan.start > window_.after;
  bool before =
      scan.start < window_.before && !scan.duration && (scan.end == 0 || scan.end < window_.before);
  if (window_.after != 0 && plain && (after || before)) {
    if (!scan.copy.uid.empty()) {
      auto at = static_cast<uint64_t>(at_);
      skipped_.push_back(SkippedEvent{static_cast<uint32_t>(at), static_cast<uint32_t>(at >> 32),
                                      UidHash(scan.copy.uid)});
    }
  } else if (defer_) {
    deferred_.push_back(DeferredEvent{text_.substr(at_ - begin, scan.after - (at_ - begin)),
                                      otherTops_ - 1, tops_.back().others, scan.copy});
  } else {
    return false;
  }
  at_ = scan.after;
  return true;
}

size_t ContentLines::ContentLineLength(size_t at) const { return LineLengthAt(text_, at); }

void ContentLines::TakeLine() {
  while (line_.empty() && at_ < text_.size()) {
    std::string_view line = text_.substr(at_, ContentLineLength(at_));
    at_ += line.size();
    LineKind kind = KindOf(line);
    // A BEGIN or END line unfolded and in capitals, once.
    std::string upper = kind == LineKind::kOther ? std::string() : Upper(Unfolded(line));
    size_t depth = open_.size();
    if (kind == LineKind::kBegin && depth == 1 && inCalendar_ && upper == "BEGIN:VEVENT" &&
        HoldBackEvent(line.size())) {
      continue;
    }
    if (kind == LineKind::kBegin && depth == 0) {
      inCalendar_ = upper == "BEGIN:VCALENDAR";
      tops_.push_back(TopLevel{upper == "BEGIN:VTIMEZONE"});
      if (!tops_.back().zone) ++otherTops_;
    }
    if (kind == LineKind::kBegin && depth == 1) {
      if (upper == "BEGIN:VTIMEZONE") {
        ++tops_.back().zones;
      } else {
        ++tops_.back().others;
      }
    }
    if (kind == LineKind::kEnd) {
      // An END without its BEGIN closes nothing here but confuses the parser's count of
      // levels, and so does one that does not name the open component (a bare END closes
      // nothing for the parser): what follows is parsed with the rest, where the parser puts
      // it.
      if (open_.empty() || open_.back() != ComponentName(upper)) defer_ = false;
      if (!open_.empty()) open_.pop_back();
    } else if (kind == LineKind::kBegin && depth == static_cast<size_t>(kNestingLimit)) {
      // Hold back the component, and all it holds, up to its own END line.
      tooDeep_ = true;
      int open = 1;
      while (open > 0 && at_ < text_.size()) {
        std::string_view inner = text_.substr(at_, ContentLineLength(at_));
        at_ += inner.size();
        LineKind innerKind = KindOf(inner);
        if (innerKind == LineKind::kBegin) ++open;
        if (innerKind == LineKind::kEnd) --open;
      }
      continue;
    } else if (kind == LineKind::kBegin) {
      open_.push_back(ComponentName(upper));
    }
    // The parser reads a line only up to a NUL byte and joins the next one to it, and ends a
    // line at a carriage return that ours keeps: from here on its components may not be where
    // ours are.
    if (line.find('\0') != std::string_view::npos || HasLoneReturn(line)) defer_ = false;
    line_ = line;
    if (kind == LineKind::kOther && WithBlanksKept(line, mended_)) line_ = mended_;
  }
}

char* ContentLines::Next(char* into, size_t size, void* self) {
  auto* lines = static_cast<ContentLines*>(self);
  if (size < 2) return nullptr;
  lines->TakeLine();
  if (lines->line_.empty()) return nullptr;
  // One physical line at a time, as the parser joins folded lines itself; the line end is
  // looked for only within the parser's buffer, so that a line of megabytes, handed over in
  // thousands of parts, is read through once.
  std::string_view part = lines->line_.substr(0, size - 1);
  size_t length = part.find('\n');
  length = length == std::string_view::npos ? part.size() : length + 1;
  std::memcpy(into, lines->line_.data(), length);
  into[length] = '\0';
  lines->line_.remove_prefix(length);
  return into;
}

}  // namespace solmek
