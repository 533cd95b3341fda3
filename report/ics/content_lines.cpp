// Content lines for the parser: folded lines kept together, nesting bounded.
#include "report/ics/content_lines.h"

#include <algorithm>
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

}  // namespace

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
    if (kind == LineKind::kEnd) {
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
