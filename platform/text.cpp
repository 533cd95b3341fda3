// Padding, centring and case routines.
#include "platform/text.h"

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
