// The branch-free draw's store offsets, for the coordinates a particle can
// reach, with the index type of the desktop (64 bits) and of the browser's
// build (32 bits): under the sanitizers an offset that overflows on the way
// to being masked ends the test.
#include "render/pixel_offset.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <string>

namespace {

bool Visible(int32_t x, int32_t y) { return x > 0 && x < 800 && y > 0 && y < 600; }

template <typename Index>
void ExpectOffsetsForEveryCorner(Index stride) {
  const int32_t coordinates[] = {INT32_MIN, INT32_MIN + 1, -600, -1,  0,      1,
                                 599,       600,           799,  800, 100000, INT32_MAX};
  for (const int32_t x : coordinates) {
    for (const int32_t y : coordinates) {
      SCOPED_TRACE("particle at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
      const bool visible = Visible(x, y);
      const int64_t expected = visible ? x + static_cast<int64_t>(y) * stride : 0;
      EXPECT_EQ(static_cast<int64_t>(MaskedPixelOffset(x, y, stride, visible ? 1u : 0u)), expected);
    }
  }
}

TEST(MaskedPixelOffset, IsThePixelsWordWhenVisibleAndZeroElsewhereWithoutOverflow) {
  for (const int32_t stride : {800, 1024}) {
    SCOPED_TRACE("stride " + std::to_string(stride));
    ExpectOffsetsForEveryCorner<ptrdiff_t>(stride);
    ExpectOffsetsForEveryCorner<int32_t>(stride);
  }
}

}  // namespace
