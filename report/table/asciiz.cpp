// NUL-ended texts of the input files.
#include "report/table/asciiz.h"

#include <algorithm>
#include <cstring>

namespace solmek {

// A text without a NUL counts as all of `available`; the search never reads beyond it.
size_t AsciizLength(const uint8_t* text, size_t available) {
  if (text == nullptr || available == 0) return 0;
  const void* nul = std::memchr(text, 0, available);
  return nul == nullptr ? available : static_cast<size_t>(static_cast<const uint8_t*>(nul) - text);
}

std::string AsciizToStr(const uint8_t* text, size_t available) {
  size_t len = std::min(AsciizLength(text, available), kAsciizStringCapacity);
  return std::string(reinterpret_cast<const char*>(text), len);
}

size_t AsciizCopy(const uint8_t* text, size_t available, uint16_t start, uint16_t count,
                  uint8_t* out, size_t outCapacity) {
  if (out == nullptr || outCapacity == 0) return 0;
  size_t len = AsciizLength(text, available);
  size_t n = 0;
  // A start past the end copies nothing; without the test the unsigned difference would wrap.
  if (start <= len) n = std::min<size_t>(count, len - start);
  // One byte stays free for the NUL: "HELLO" from 1, count 3, into 3 bytes gives "EL".
  n = std::min(n, outCapacity - 1);
  if (n > 0) std::memcpy(out, text + start, n);
  out[n] = 0;
  return n;
}

}  // namespace solmek
