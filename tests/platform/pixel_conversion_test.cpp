// Frames converted for screens whose pixel layout is not the back buffer's.
#include "common/pixel_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kRed10 = 0x3FF00000u, kGreen10 = 0x000FFC00u, kBlue10 = 0x000003FFu;

struct Case {
  uint32_t source;  // 0xAARRGGBB
  uint32_t expected;
};

// Ten bits a channel (a 30-bit screen): full scale stays full scale, zero
// stays zero, the channels stay apart, alpha is dropped.
TEST(PixelConversion, TenBitsAChannelKeepEachChannelInPlace) {
  PixelLayout layout;
  ASSERT_TRUE(LayoutForMasks(kRed10, kGreen10, kBlue10, &layout));
  const Case cases[] = {
      {0xFF000000u, 0x00000000u},
      {0xFFFFFFFFu, 0x3FFFFFFFu},
      {0xFFFF0000u, 0x3FF00000u},
      {0xFF00FF00u, 0x000FFC00u},
      {0xFF0000FFu, 0x000003FFu},
      {0x00FE0000u, (1019u << 20)},  // the top two bits repeated below: 0x3FB
      {0xFF010203u, (4u << 20) | (8u << 10) | 12u},
      {0xFF80C040u, (0x202u << 20) | (0x303u << 10) | 0x101u},
  };
  for (const Case& c : cases) {
    uint32_t source = c.source;
    uint32_t target = 0xDEADBEEFu;
    ConvertPixels({&source, 4, 1, 1}, {&target, 4, 1, 1}, layout);
    EXPECT_EQ(target, c.expected) << std::hex << c.source;
  }
}

TEST(PixelConversion, NarrowerAndSwappedMasks) {
  PixelLayout layout;
  // 5-6-5 with blue on top.
  ASSERT_TRUE(LayoutForMasks(0x001Fu, 0x07E0u, 0xF800u, &layout));
  uint32_t source = 0xFFFF8000u;
  uint32_t target = 0;
  ConvertPixels({&source, 4, 1, 1}, {&target, 4, 1, 1}, layout);
  EXPECT_EQ(target, 0x001Fu | (32u << 5));
}

TEST(PixelConversion, MasksThatAreNotOneRunOfBitsAreRefused) {
  PixelLayout layout;
  EXPECT_FALSE(LayoutForMasks(0, kGreen10, kBlue10, &layout));
  EXPECT_FALSE(LayoutForMasks(0x3FF00001u, kGreen10, kBlue10, &layout));
  EXPECT_FALSE(LayoutForMasks(0x0001FFFFu, 0x3FF00000u, 0xC0000000u, &layout)) << "17 bits";
}

// Rows are reached through each side's pitch, and a larger target repeats
// the nearest source pixel.
TEST(PixelConversion, PitchesAndNearestPixelScaling) {
  PixelLayout layout;
  ASSERT_TRUE(LayoutForMasks(kRed10, kGreen10, kBlue10, &layout));
  // 2 x 2 source in rows of 3 words.
  std::vector<uint32_t> source = {0xFFFF0000u, 0xFF00FF00u, 0u, 0xFF0000FFu, 0xFFFFFFFFu, 0u};
  std::vector<uint32_t> target(4 * 5, 0xDEADBEEFu);  // 4 x 4 in rows of 5 words
  ConvertPixels({source.data(), 12, 2, 2}, {target.data(), 20, 4, 4}, layout);
  const uint32_t red = 0x3FF00000u, green = 0x000FFC00u, blue = 0x3FFu, white = 0x3FFFFFFFu;
  const uint32_t expected[4][4] = {{red, red, green, green},
                                   {red, red, green, green},
                                   {blue, blue, white, white},
                                   {blue, blue, white, white}};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(target[y * 5 + x], expected[y][x]) << x << "," << y;
    EXPECT_EQ(target[y * 5 + 4], 0xDEADBEEFu) << "beyond the row, nothing is written";
  }
}

// The demo's 800 x 600 frame on windows of a 30-bit screen of another size
// (1024 x 768) and of whole multiples (a high-density desktop at 2 and 3):
// columns and rows each follow their own side's ratio, every pixel checked
// against the nearest source pixel widened channel by channel.
TEST(PixelConversion, NonSquareFrameToOtherSizesEveryPixel) {
  PixelLayout layout;
  ASSERT_TRUE(LayoutForMasks(kRed10, kGreen10, kBlue10, &layout));
  constexpr int SourceWidth = 800, SourceHeight = 600;
  std::vector<uint32_t> source(SourceWidth * SourceHeight);
  for (std::size_t i = 0; i < source.size(); ++i) {
    source[i] = 0xFF000000u | ((static_cast<uint32_t>(i) * 2654435761u) >> 8);
  }
  const auto widened = [](uint32_t pixel, int shift) {
    const uint32_t value = (pixel >> shift) & 0xFF;
    return (value << 2) | (value >> 6);
  };
  for (const auto& [targetWidth, targetHeight] :
       {std::pair{1024, 768}, {1600, 1200}, {2400, 1800}}) {
    std::vector<uint32_t> target(static_cast<std::size_t>(targetWidth) * targetHeight, 0xDEADBEEFu);
    ConvertPixels({source.data(), SourceWidth * 4, SourceWidth, SourceHeight},
                  {target.data(), targetWidth * 4, targetWidth, targetHeight}, layout);
    int wrong = 0;
    std::string first;
    for (int y = 0; y < targetHeight; ++y) {
      for (int x = 0; x < targetWidth; ++x) {
        const uint32_t from =
            source[(y * SourceHeight / targetHeight) * SourceWidth + x * SourceWidth / targetWidth];
        const uint32_t expected =
            (widened(from, 16) << 20) | (widened(from, 8) << 10) | widened(from, 0);
        if (target[static_cast<std::size_t>(y) * targetWidth + x] != expected && wrong++ == 0) {
          first = std::to_string(x) + "," + std::to_string(y);
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "at " << targetWidth << " x " << targetHeight
                        << " pixels differ, the first at " << first;
  }
}

// The top-left part of a larger client area (one beyond the screen): each
// pixel the one the whole picture has there, the part's rows and columns
// following the whole area's ratio.
TEST(PixelConversion, PartOfALargerPictureIsThatPictureCut) {
  PixelLayout layout;
  ASSERT_TRUE(LayoutForMasks(0xFF0000u, 0xFF00u, 0xFFu, &layout));
  std::vector<uint32_t> source(4 * 3);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = 0xFF000000u | (0x10101u * i);
  constexpr int FullWidth = 40, FullHeight = 30;
  std::vector<uint32_t> whole(FullWidth * FullHeight);
  ConvertPixels({source.data(), 16, 4, 3}, {whole.data(), FullWidth * 4, FullWidth, FullHeight},
                layout);
  for (const auto& [width, height] : {std::pair{40, 30}, {13, 30}, {40, 7}, {9, 11}}) {
    std::vector<uint32_t> part(static_cast<std::size_t>(width) * height, 0xDEADBEEFu);
    ConvertPixelsPart({source.data(), 16, 4, 3}, {part.data(), width * 4, width, height}, layout,
                      FullWidth, FullHeight);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) wrong += part[y * width + x] != whole[y * FullWidth + x];
    }
    EXPECT_EQ(wrong, 0) << width << " x " << height;
  }
}

}  // namespace
