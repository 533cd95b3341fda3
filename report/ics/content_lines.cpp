// Content lines for the parser: folded lines kept together, nesting bounded.
#include "report/ics/content_lines.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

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

}  // namespace

bool ContentLines::HoldBackEvent(size_t begin) {
  if (window_.after == 0 && !defer_) return false;
  SkippedCopy copy;
  int start = 0;
  int end = 0;
  int starts = 0;
  int uids = 0;
  int sequences = 0;
  int stamps = 0;
  bool duration = false;
  bool badEnd = false;
  bool repeats = false;
  int open = 1;
  size_t at = at_;
  std::string name;
  std::string value;
  // The value of a property written on one physical line, as it stands in the file.
  auto inFile = [&](std::string_view raw, const std::string& line) {
    return raw.substr(line.size() - value.size(), value.size());
  };
  while (at < text_.size()) {
    std::string_view raw = text_.substr(at, ContentLineLength(at));
    at += raw.size();
    std::string line = Unfolded(raw);
    // The parser reads a line only up to a NUL byte and takes what follows as more of it.
    if (line.empty() || raw.find('\0') != std::string_view::npos) return false;
    LineKind kind = KindOf(raw);
    if (kind == LineKind::kBegin) {
      // Alarms, directly inside: the event nests no deeper when parsed alone.
      if (Upper(line) != "BEGIN:VALARM" || open > 1) return false;
      ++open;
      continue;
    }
    if (kind == LineKind::kEnd) {
      if (--open == 0) break;
      continue;
    }
    if (!SplitProperty(line, name, value)) return false;
    if (open > 1) continue;  // an alarm's own lines
    bool folded = raw.find('\n') + 1 < raw.size();
    if (name == "RECURRENCE-ID") return false;
    if (name == "RRULE" || name == "RDATE" || name == "EXRULE") {
      repeats = true;
    } else if (name == "DTSTART") {
      ++starts;
      start = DayOfValue(value);
    } else if (name == "DTEND") {
      end = DayOfValue(value);
      badEnd = end == 0;
    } else if (name == "DURATION") {
      duration = true;
    } else if (name == "UID") {
      if (value.find('\\') != std::string::npos || folded || ++uids > 1) return false;
      copy.uid = inFile(raw, line);
    } else if (name == "SEQUENCE") {
      if (value.empty() || value.size() > 9 ||
          value.find_first_not_of("0123456789") != std::string::npos || ++sequences > 1) {
        return false;
      }
      copy.sequence = std::stoi(value);
    } else if (name == "DTSTAMP") {
      if (DayOfValue(value) == 0 || folded || ++stamps > 1) return false;
      copy.stamp = inFile(raw, line);
    }
  }
  if (open != 0) return false;
  // A plain event wholly outside the window is left out; its copy still counts.
  bool plain = !repeats && starts == 1 && start != 0 && !badEnd;
  bool after = start > window_.after;
  bool before = start < window_.before && !duration && (end == 0 || end < window_.before);
  if (window_.after != 0 && plain && (after || before)) {
    if (!copy.uid.empty()) skipped_.push_back(copy);
  } else if (defer_) {
    deferred_.push_back(DeferredEvent{text_.substr(at_ - begin, at - (at_ - begin)), otherTops_ - 1,
                                      tops_.back().others, copy});
  } else {
    return false;
  }
  at_ = at;
  return true;
}

size_t ContentLines::ContentLineLength(size_t at) const {
  size_t end = at;
  while (true) {
    size_t newline = text_.find('\n', end);
    if (newline == std::string_view::npos) return text_.size() - at;
    end = newline + 1;
    if (end >= text_.size() || (text_[end] != ' ' && text_[end] != '\t')) return end - at;
  }
}

void ContentLines::TakeLine() {
  while (line_.empty() && at_ < text_.size()) {
    std::string_view line = text_.substr(at_, ContentLineLength(at_));
    at_ += line.size();
    LineKind kind = KindOf(line);
    if (kind == LineKind::kBegin && depth_ == 1 && inCalendar_ &&
        Upper(Unfolded(line)) == "BEGIN:VEVENT" && HoldBackEvent(line.size())) {
      continue;
    }
    if (kind == LineKind::kBegin && depth_ == 0) {
      inCalendar_ = Upper(Unfolded(line)) == "BEGIN:VCALENDAR";
      tops_.push_back(TopLevel{Upper(Unfolded(line)) == "BEGIN:VTIMEZONE"});
      if (!tops_.back().zone) ++otherTops_;
    }
    if (kind == LineKind::kBegin && depth_ == 1) {
      if (Upper(Unfolded(line)) == "BEGIN:VTIMEZONE") {
        ++tops_.back().zones;
      } else {
        ++tops_.back().others;
      }
    }
    if (kind == LineKind::kEnd) {
      // An END without its BEGIN closes nothing here but confuses the parser's count of
      // levels: what follows is parsed with the rest, where the parser puts it.
      if (depth_ == 0) defer_ = false;
      depth_ = std::max(depth_ - 1, 0);
    } else if (kind == LineKind::kBegin && depth_ == kNestingLimit) {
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
      ++depth_;
    }
    // The parser reads a line only up to a NUL byte and joins the next one to it: from here
    // on its components may not be where ours are.
    if (line.find('\0') != std::string_view::npos) defer_ = false;
    line_ = line;
  }
}

char* ContentLines::Next(char* into, size_t size, void* self) {
  auto* lines = static_cast<ContentLines*>(self);
  if (size < 2) return nullptr;
  lines->TakeLine();
  if (lines->line_.empty()) return nullptr;
  // One physical line at a time, as the parser joins folded lines itself.
  size_t length = lines->line_.find('\n');
  length = length == std::string_view::npos ? lines->line_.size() : length + 1;
  length = std::min(length, size - 1);
  std::memcpy(into, lines->line_.data(), length);
  into[length] = '\0';
  lines->line_.remove_prefix(length);
  return into;
}

}  // namespace solmek
