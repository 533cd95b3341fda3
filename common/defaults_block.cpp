// Field access of the defaults block.
#include "common/defaults_block.h"

#include <algorithm>

#include "platform/little_endian.h"

namespace solmek {

int32_t DefaultsView::DailyStartTime() const {
  return static_cast<int32_t>(ReadU32(b_ + defaults_offset::kDailyStartTime));
}

void DefaultsBlock::SetU16(size_t offset, uint16_t value) {
  w_[offset] = static_cast<uint8_t>(value & 0xFF);
  w_[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void DefaultsBlock::SetI32(size_t offset, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) w_[offset + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

void DefaultsBlock::SetString(size_t offset, size_t capacity, std::string_view text) {
  size_t n = std::min(text.size(), capacity);
  w_[offset] = static_cast<uint8_t>(n);
  std::copy_n(text.begin(), n, w_ + offset + 1);
}

// A length byte above the capacity is read as the capacity: the field never runs into the
// next one.
std::string DefaultsView::String(size_t offset, size_t capacity) const {
  size_t n = std::min<size_t>(b_[offset], capacity);
  return std::string(reinterpret_cast<const char*>(b_ + offset + 1), n);
}

}  // namespace solmek
