// Padding, centring and case routines.
#include "platform/text.h"

#include <algorithm>

namespace solmek {

std::string PadRight(std::string_view text, size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

std::string FitTo(std::string_view text, size_t width) { return PadRight(Cut(text, width), width); }

std::string Center(std::string_view text, size_t width) {
  if (text.size() >= width) return std::string(text);
  size_t left = (width - text.size()) / 2;
  return PadRight(std::string(left, ' ') + std::string(text), width);
}

std::string PadLeft(std::string_view text, size_t width) {
  if (text.size() >= width) return std::string(text);
  return std::string(width - text.size(), ' ') + std::string(text);
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string_view Cut(std::string_view text, size_t count) { return text.substr(0, count); }

}  // namespace solmek

namespace solmek {

std::string WrapFirstLine(std::string_view text, size_t margin) {
  if (text.size() <= margin) return PadRight(text, margin);
  // Positions are 1-based as in the description of the routine: text[i - 1] is character i.
  auto at = [&text](size_t i) { return text[i - 1]; };
  size_t i = margin;
  while (i <= text.size() && at(i) != ' ') ++i;
  size_t end = i - 1;
  while (end > 0 && at(end) == ' ') --end;
  if (end > margin) {
    while (end > 0 && at(end) != ' ') --end;
    while (end > 0 && at(end) == ' ') --end;
  }
  if (end == 0) end = margin;
  return PadRight(text.substr(0, end), margin);
}

std::string BlankLayoutControls(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if ((c >= 8 && c <= 13) || c == 27) c = ' ';
  }
  return out;
}

std::string InsertAt(std::string_view target, size_t position, std::string_view source,
                     size_t maxLength) {
  size_t at = position == 0 ? 0 : std::min(position - 1, target.size());
  std::string out(target.substr(0, at));
  out += source;
  out += target.substr(at);
  if (out.size() > maxLength) out.resize(maxLength);
  return out;
}

}  // namespace solmek
