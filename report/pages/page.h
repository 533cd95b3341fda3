// One finished report page as data: its header rows, its body lines and its items.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/pages/page_items.h"

namespace solmek {

/// How a line ends.
enum class LineEnd : uint8_t {
  kNewLine,    // carriage return and line feed: the next line goes below
  kOverprint,  // carriage return alone: the next line prints over this one and underlines it
};

/// The bytes of a line end.
constexpr std::string_view LineEndBytes(LineEnd end) {
  return end == LineEnd::kOverprint ? "\r" : "\r\n";
}

/// One line of a page: CP437 text without its end.
struct PageLine {
  std::string text;
  LineEnd end = LineEnd::kNewLine;
  /// A rule under a row of the grid, or the bottom border: it counts as a line of the page,
  /// but a screenful never pauses right after it.
  bool rule = false;
};

/// A page as a layout hands it to a sink. The header rows stay on the screen while the body
/// scrolls below them; every header row counts as a line of the page, a body line counts
/// unless it is overprinted by the next.
struct Page {
  std::vector<PageLine> header;
  std::vector<PageLine> body;
  PageItemList items;

  void AddHeader(std::string text, LineEnd end = LineEnd::kNewLine) {
    header.push_back(PageLine{std::move(text), end, false});
  }
  void AddLine(std::string text, LineEnd end = LineEnd::kNewLine) {
    body.push_back(PageLine{std::move(text), end, false});
  }
  void AddRule(std::string text) {
    body.push_back(PageLine{std::move(text), LineEnd::kNewLine, true});
  }

  /// The lines of the page as the line counter counts them.
  int CountedLines() const {
    int n = static_cast<int>(header.size());
    for (const PageLine& line : body) n += line.end == LineEnd::kNewLine ? 1 : 0;
    return n;
  }
};

}  // namespace solmek
