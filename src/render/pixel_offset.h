// Where the branch-free draw stores a particle: its pixel's word when it is
// visible, word 0 of a word of its own when not.
#pragma once

#include <cstdint>

// The word x + y * stride for a visible particle (`visible` 1), 0 for any
// other (`visible` 0). The coordinates are masked before they are combined:
// a particle far outside the grid would make a product that overflows the
// index type, which is 32 bits in a browser.
template <typename Index>
Index MaskedPixelOffset(int32_t x, int32_t y, Index stride, uint32_t visible) {
  const int32_t keep = -static_cast<int32_t>(visible);
  return (x & keep) + (y & keep) * stride;
}
