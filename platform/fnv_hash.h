// FNV-1a hashes of bytes: stable across runs, builds and machines, for names and checks that
// are kept or compared between them.
#pragma once

#include <cstdint>
#include <string_view>

namespace solmek {

/// FNV-1a of `bytes`, 32 bits.
constexpr uint32_t Fnv1a32(std::string_view bytes) {
  uint32_t hash = 2166136261U;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619U;
  }
  return hash;
}

/// FNV-1a of `bytes`, 64 bits.
constexpr uint64_t Fnv1a64(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ULL;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

}  // namespace solmek
