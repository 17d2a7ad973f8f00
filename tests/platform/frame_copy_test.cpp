// The presenter's copies into window pixels it cannot hand the frame to:
// each target row and column must show the right source pixel, and the bytes
// past each target row must stay as they were.
#include "common/frame_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint8_t Padding = 0xA5;

// A distinct colour for every row and column: row in bits 12-23, column in 0-11.
uint32_t Colour(UINT x, UINT y) { return 0xFF000000u | (y << 12) | x; }

UINT ColumnOf(uint32_t colour) { return colour & 0xFFF; }
UINT RowOf(uint32_t colour) { return (colour >> 12) & 0xFFF; }

struct Frame {
  IDirect3DSurface9* surface = nullptr;
  Frame(UINT width, UINT height, INT pitch) {
    EXPECT_EQ(CreateMemorySurface(width, height, D3DFMT_X8R8G8B8, pitch, &surface), D3D_OK);
    auto* base = reinterpret_cast<uint8_t*>(surface->Pixels());
    for (UINT y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(base + y * surface->Pitch());
      for (UINT x = 0; x < width; ++x) row[x] = Colour(x, y);
    }
  }
  ~Frame() { surface->Release(); }
};

struct Target {
  std::vector<uint8_t> bytes;
  FrameTarget place;
  Target(int width, int height, int pitch)
      : bytes(static_cast<std::size_t>(height) * pitch, Padding),
        place{bytes.data(), width, height, pitch} {}
  uint32_t At(int x, int y) const {
    uint32_t pixel;
    std::memcpy(&pixel, bytes.data() + static_cast<std::size_t>(y) * place.pitch + x * 4, 4);
    return pixel;
  }
  // The bytes between the end of each row's pixels and the next row.
  bool PaddingKept() const {
    for (int y = 0; y < place.height; ++y) {
      for (int i = place.width * 4; i < place.pitch; ++i) {
        if (bytes[static_cast<std::size_t>(y) * place.pitch + i] != Padding) return false;
      }
    }
    return true;
  }
};

struct CopyCase {
  UINT width, height;
  INT sourcePitch;  // 0: width x 4
  int targetPitch;
};

class CopyRowsTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyRowsTest, EveryPixelLandsOnItsOwnRowAndColumn) {
  const CopyCase c = GetParam();
  Frame frame(c.width, c.height, c.sourcePitch);
  Target target(static_cast<int>(c.width), static_cast<int>(c.height), c.targetPitch);
  CopyRows(*frame.surface, target.place);
  for (UINT y = 0; y < c.height; ++y) {
    for (UINT x = 0; x < c.width; ++x) {
      ASSERT_EQ(target.At(static_cast<int>(x), static_cast<int>(y)), Colour(x, y))
          << "at " << x << ", " << y;
    }
  }
  EXPECT_TRUE(target.PaddingKept());
}

INSTANTIATE_TEST_SUITE_P(WiderTargetPitch, CopyRowsTest,
                         ::testing::Values(CopyCase{800, 600, 0, 800 * 4 + 64},
                                           CopyCase{64, 48, 0, 64 * 4 + 4},
                                           CopyCase{7, 5, 7 * 4 + 12, 7 * 4 + 4},
                                           CopyCase{1, 3, 0, 4 * 9}));

struct ScaleCase {
  UINT sourceWidth, sourceHeight;
  int targetWidth, targetHeight;
  int targetPitch;  // 0: target width x 4
};

class ScaleNearestTest : public ::testing::TestWithParam<ScaleCase> {};

// Target column x shows source column floor(x * source width / target width),
// and likewise for rows: checked on every pixel, and in its consequences —
// the first source pixel is shown top left, and no source row or column is
// skipped when the target is larger.
TEST_P(ScaleNearestTest, EveryTargetPixelShowsItsNearestSourcePixel) {
  const ScaleCase c = GetParam();
  const int pitch = c.targetPitch != 0 ? c.targetPitch : c.targetWidth * 4;
  Frame frame(c.sourceWidth, c.sourceHeight, 0);
  Target target(c.targetWidth, c.targetHeight, pitch);
  ScaleNearest(*frame.surface, target.place);
  std::vector<bool> rowShown(c.sourceHeight), columnShown(c.sourceWidth);
  for (int y = 0; y < c.targetHeight; ++y) {
    const auto sourceY = static_cast<UINT>(uint64_t{static_cast<uint64_t>(y)} * c.sourceHeight /
                                           static_cast<uint64_t>(c.targetHeight));
    for (int x = 0; x < c.targetWidth; ++x) {
      const auto sourceX = static_cast<UINT>(uint64_t{static_cast<uint64_t>(x)} * c.sourceWidth /
                                             static_cast<uint64_t>(c.targetWidth));
      const uint32_t shown = target.At(x, y);
      ASSERT_EQ(RowOf(shown), sourceY) << "row of target pixel " << x << ", " << y;
      ASSERT_EQ(ColumnOf(shown), sourceX) << "column of target pixel " << x << ", " << y;
      ASSERT_EQ(shown, Colour(sourceX, sourceY));
      rowShown[sourceY] = true;
      columnShown[sourceX] = true;
    }
  }
  EXPECT_EQ(RowOf(target.At(0, 0)), 0u);
  EXPECT_EQ(ColumnOf(target.At(0, 0)), 0u);
  if (c.targetHeight >= static_cast<int>(c.sourceHeight)) {
    for (UINT y = 0; y < c.sourceHeight; ++y) EXPECT_TRUE(rowShown[y]) << "source row " << y;
  }
  if (c.targetWidth >= static_cast<int>(c.sourceWidth)) {
    for (UINT x = 0; x < c.sourceWidth; ++x) EXPECT_TRUE(columnShown[x]) << "source column " << x;
  }
  EXPECT_TRUE(target.PaddingKept());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ScaleNearestTest,
    ::testing::Values(ScaleCase{800, 600, 1024, 768, 0},      // a larger client area
                      ScaleCase{800, 600, 1024, 768, 4160},   // with a wider pitch
                      ScaleCase{800, 600, 400, 300, 0},       // a smaller one
                      ScaleCase{800, 600, 800, 900, 0},       // taller only
                      ScaleCase{800, 600, 1200, 600, 0},      // wider only
                      ScaleCase{3, 5, 7, 2, 7 * 4 + 8},       // uneven in both directions
                      ScaleCase{800, 600, 1600, 1200, 0},     // twice each way (high density)
                      ScaleCase{800, 600, 2400, 1800, 9616},  // three times, a wider pitch
                      ScaleCase{3, 5, 6, 10, 6 * 4 + 8},      // twice, a small frame
                      ScaleCase{800, 600, 1600, 1800, 0}));   // twice wide, three times tall

// Small enough to write the answer down: each source pixel doubled.
TEST(ScaleNearest, DoublesEachPixelOfATwoByTwoFrame) {
  Frame frame(2, 2, 0);
  Target target(4, 4, 16);
  ScaleNearest(*frame.surface, target.place);
  const uint32_t expected[4][4] = {
      {Colour(0, 0), Colour(0, 0), Colour(1, 0), Colour(1, 0)},
      {Colour(0, 0), Colour(0, 0), Colour(1, 0), Colour(1, 0)},
      {Colour(0, 1), Colour(0, 1), Colour(1, 1), Colour(1, 1)},
      {Colour(0, 1), Colour(0, 1), Colour(1, 1), Colour(1, 1)},
  };
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(target.At(x, y), expected[y][x]) << x << ", " << y;
  }
}

}  // namespace
