// NUL-ended texts of the input files turned into strings, read only inside the bytes given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace solmek {

/// The longest string a NUL-ended text becomes; characters after it are dropped.
inline constexpr size_t kAsciizStringCapacity = 255;

/// Length of the text up to its first NUL, looked for in the first `available` bytes only;
/// `available` when there is no NUL among them.
size_t AsciizLength(const uint8_t* text, size_t available);

/// The characters of a NUL-ended text up to (not including) its first NUL, at most 255 of
/// them. Never reads past `available` bytes: a text without a NUL there ends with them.
std::string AsciizToStr(const uint8_t* text, size_t available);

/// Copies `count` characters of a NUL-ended text, beginning at 0-based offset `start`, into
/// `out` and ends them with a NUL. With len the text's length up to its NUL (within
/// `available`): a start beyond len gives an empty text, and the count is lowered so that the
/// copy ends at len. Never writes more than `outCapacity` bytes, NUL included (the copy is cut
/// to fit). Gives the number of characters copied.
size_t AsciizCopy(const uint8_t* text, size_t available, uint16_t start, uint16_t count,
                  uint8_t* out, size_t outCapacity);

}  // namespace solmek
