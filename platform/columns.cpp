// Display columns and grapheme clusters through utf8proc.
#include "platform/columns.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>

namespace solmek {

size_t CodePointColumns(char32_t c) {
  if (c < 0x20 || c == 0x7F) return 1;
  int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(c));
  return width < 0 ? 0 : static_cast<size_t>(width);
}

int32_t NextCodePoint(std::string_view text, size_t& at) {
  if (static_cast<unsigned char>(text[at]) < 0x80) return text[at++];
  utf8proc_int32_t c = -1;
  utf8proc_ssize_t length =
      utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                       static_cast<utf8proc_ssize_t>(text.size() - at), &c);
  if (length <= 0 || c < 0) {
    ++at;
    return -1;
  }
  at += static_cast<size_t>(length);
  return c;
}

namespace {

size_t ColumnsOf(int32_t c) { return c < 0 ? 1 : CodePointColumns(static_cast<char32_t>(c)); }

int BoundClass(int32_t c) {
  return static_cast<int>(utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->boundclass);
}

bool IsSkinTone(int32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }

}  // namespace

size_t ClusterColumns(std::string_view cluster) {
  size_t at = 0;
  size_t sum = 0;
  int32_t first = -1;
  size_t points = 0;
  bool joined = false;
  bool toned = false;
  while (at < cluster.size()) {
    int32_t c = NextCodePoint(cluster, at);
    if (points++ == 0) first = c;
    // A ZWJ with something after it joins; one at the end joins nothing.
    if (c == 0x200D && at < cluster.size()) joined = true;
    if (points > 1 && IsSkinTone(c)) toned = true;
    sum += ColumnsOf(c);
  }
  if (first < 0 || points < 2) return sum;
  // The grapheme rules keep a ZWJ and what follows it in the cluster only after an emoji,
  // and a regional indicator only with one partner: these show as one emoji glyph.
  int bound = BoundClass(first);
  bool emoji = bound == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC;
  if (bound == UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR && points == 2) return 2;
  if (emoji && (joined || toned)) return 2;
  return sum;
}

std::vector<Cluster> Clusters(std::string_view text) {
  std::vector<Cluster> out;
  for (size_t at = 0; at < text.size();) {
    size_t length = ClusterLength(text, at);
    out.push_back(Cluster{at, length, ClusterColumns(text.substr(at, length))});
    at += length;
  }
  return out;
}

size_t Columns(std::string_view text) {
  size_t columns = 0;
  for (size_t at = 0; at < text.size();) {
    // ASCII, most of every page, takes a column a byte (what may join an ASCII character
    // in a cluster adds nothing, and is measured from where it starts).
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++columns;
      ++at;
    } else {
      size_t length = ClusterLength(text, at);
      columns += ClusterColumns(text.substr(at, length));
      at += length;
    }
  }
  return columns;
}

std::string_view DropCutSequence(std::string_view text) {
  size_t lead = text.size();
  // At most three continuation bytes before the lead of the last sequence.
  for (size_t back = 0; back < 4 && lead > 0; ++back) {
    auto byte = static_cast<unsigned char>(text[lead - 1]);
    if ((byte & 0xC0) != 0x80) {
      --lead;
      size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
      return text.size() - lead < length ? text.substr(0, lead) : text;
    }
    --lead;
  }
  return text;
}

size_t ClusterLength(std::string_view text, size_t at) {
  // An ASCII character before another ASCII character ends its cluster, but CR LF is one.
  auto ascii = [&text](size_t i) { return static_cast<unsigned char>(text[i]) < 0x80; };
  if (ascii(at) && (at + 1 == text.size() || (ascii(at + 1) && text[at] != '\r'))) return 1;
  size_t end = at;
  int32_t first = NextCodePoint(text, end);
  if (first < 0) return end - at;
  utf8proc_int32_t state = 0;
  utf8proc_int32_t previous = first;
  while (end < text.size()) {
    size_t next = end;
    int32_t c = NextCodePoint(text, next);
    if (c < 0 || utf8proc_grapheme_break_stateful(previous, c, &state)) break;
    previous = c;
    end = next;
  }
  return end - at;
}

std::string_view CutColumns(std::string_view text, size_t limit, size_t* taken) {
  // An ASCII beginning, up to the character after the limit, is cut by bytes.
  size_t look = std::min(text.size(), limit + 1);
  size_t ascii = 0;
  while (ascii < look && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
  if (ascii == look && (limit == 0 || limit >= text.size() || text[limit - 1] != '\r')) {
    size_t cut = std::min(text.size(), limit);
    if (taken != nullptr) *taken = cut;
    return text.substr(0, cut);
  }
  size_t at = 0;
  size_t columns = 0;
  while (at < text.size()) {
    size_t length = ClusterLength(text, at);
    size_t width = Columns(text.substr(at, length));
    if (columns + width > limit) break;
    columns += width;
    at += length;
  }
  if (taken != nullptr) *taken = columns;
  return text.substr(0, at);
}

std::string_view TailColumns(std::string_view text, size_t limit, size_t byteLimit, size_t* taken) {
  // The clusters are found from the front (where a cluster ends depends on what came before),
  // each taken off the columns of the rest until the rest fits.
  size_t rest = Columns(text);
  size_t at = 0;
  while (at < text.size() && (rest > limit || text.size() - at > byteLimit)) {
    size_t length = ClusterLength(text, at);
    rest -= std::min(rest, Columns(text.substr(at, length)));
    at += length;
  }
  if (taken != nullptr) *taken = rest;
  return text.substr(at);
}

}  // namespace solmek
