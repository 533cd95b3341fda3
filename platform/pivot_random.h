// The pivot choice of the random-pivot sorts.
#pragma once

#include <cstdint>

namespace solmek {

/// A small linear congruential generator with a fixed start state: the pivots only have to be
/// repeatable (the same input sorts the same way on every run), not strong.
class PivotRandom {
 public:
  /// A whole number from 0 to `range` - 1.
  uint32_t Below(uint32_t range) {
    state_ = state_ * 134775813u + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(state_) * range) >> 32);
  }

 private:
  uint32_t state_ = 0;
};

}  // namespace solmek
