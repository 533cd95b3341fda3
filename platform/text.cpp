// Padding, centring and case routines, in display columns.
#include "platform/text.h"

#include <algorithm>
#include <vector>

#include "platform/columns.h"

namespace solmek {

std::string PadRight(std::string_view text, size_t width) {
  std::string out(text);
  size_t columns = Columns(text);
  if (columns < width) out.append(width - columns, ' ');
  return out;
}

std::string FitTo(std::string_view text, size_t width) { return PadRight(Cut(text, width), width); }

std::string Center(std::string_view text, size_t width) {
  size_t columns = Columns(text);
  if (columns >= width) return std::string(text);
  std::string out((width - columns) / 2, ' ');
  out += text;
  return PadRight(out, width);
}

std::string PadLeft(std::string_view text, size_t width) {
  size_t columns = Columns(text);
  if (columns >= width) return std::string(text);
  std::string out(width - columns, ' ');
  out += text;
  return out;
}

std::string Repeat(std::string_view text, size_t count) {
  if (text.size() == 1) return std::string(count, text[0]);
  std::string out;
  out.reserve(text.size() * count);
  for (size_t i = 0; i < count; ++i) out += text;
  return out;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Upper(text[i]) != Upper(prefix[i])) return false;
  }
  return true;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsWithNoCase(a, b);
}

std::string_view Cut(std::string_view text, size_t count) { return CutColumns(text, count); }

}  // namespace solmek

namespace solmek {

namespace {

// A grapheme cluster as the wrap sees it: its bytes, the column it ends at (1-based, so that
// the first cluster of width 1 ends at column 1) and whether it is a blank.
struct Placed {
  size_t begin;
  size_t end;
  size_t lastColumn;
  bool blank;
};

std::vector<Placed> PlacedClusters(std::string_view text) {
  std::vector<Placed> out;
  size_t columns = 0;
  for (const Cluster& c : Clusters(text)) {
    columns += c.columns;
    out.push_back(
        Placed{c.start, c.start + c.length, columns, text.substr(c.start, c.length) == " "});
  }
  return out;
}

}  // namespace

std::string WrapFirstLine(std::string_view text, size_t margin) {
  if (Columns(text) <= margin) return PadRight(text, margin);
  // Positions are 1-based clusters: c[i - 1] is cluster i. The margin falls in the cluster
  // that covers its column.
  std::vector<Placed> c = PlacedClusters(text);
  auto blank = [&c](size_t i) { return c[i - 1].blank; };
  size_t i = 1;
  while (i <= c.size() && c[i - 1].lastColumn < margin) ++i;
  while (i <= c.size() && !blank(i)) ++i;
  size_t end = i - 1;
  while (end > 0 && blank(end)) --end;
  if (end > 0 && c[end - 1].lastColumn > margin) {
    while (end > 0 && !blank(end)) --end;
    while (end > 0 && blank(end)) --end;
  }
  if (end == 0) return FitTo(text, margin);
  return PadRight(text.substr(0, c[end - 1].end), margin);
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
  size_t before = position == 0 ? 0 : position - 1;
  size_t taken = 0;
  std::string_view head = CutColumns(target, before, &taken);
  std::string_view rest = target.substr(head.size());
  std::string out(head);
  if (taken < before && !rest.empty()) {
    // A wide character across the position: its columns become blanks around the insert.
    size_t length = ClusterLength(rest, 0);
    size_t width = Columns(rest.substr(0, length));
    out.append(before - taken, ' ');
    out += source;
    out.append(taken + width - before, ' ');
    rest.remove_prefix(length);
  } else {
    out += source;
  }
  out += rest;
  // A longer result is cut; a wide character across the cut leaves a blank.
  return Columns(out) > maxLength ? FitTo(out, maxLength) : out;
}

}  // namespace solmek
