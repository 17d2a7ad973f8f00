#include "common/pixel_conversion.h"

#include <vector>

namespace {

// 8 bits to the mask's width, full scale to full scale (0xFF to all ones),
// rounded to nearest.
bool FillChannel(uint32_t mask, uint32_t* entries) {
  if (mask == 0) return false;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  const uint32_t ones = mask >> shift;
  if ((ones & (ones + 1)) != 0) return false;
  const uint64_t top = ones;
  for (uint32_t value = 0; value < 256; ++value) {
    entries[value] = static_cast<uint32_t>((value * top + 127) / 255) << shift;
  }
  return true;
}

}  // namespace

bool TablesForMasks(uint32_t redMask, uint32_t greenMask, uint32_t blueMask,
                    ChannelTables* tables) {
  return FillChannel(redMask, tables->red) && FillChannel(greenMask, tables->green) &&
         FillChannel(blueMask, tables->blue);
}

void ConvertPixels(const PixelRect& source, const PixelRect& target, const ChannelTables& tables) {
  if (source.width <= 0 || source.height <= 0) return;
  std::vector<int> columns(target.width > 0 ? target.width : 0);
  for (int x = 0; x < target.width; ++x) {
    columns[x] = static_cast<int>(int64_t{x} * source.width / target.width);
  }
  const auto* from = reinterpret_cast<const uint8_t*>(source.pixels);
  auto* to = reinterpret_cast<uint8_t*>(target.pixels);
  for (int y = 0; y < target.height; ++y) {
    const int sourceY = static_cast<int>(int64_t{y} * source.height / target.height);
    const auto* sourceRow =
        reinterpret_cast<const uint32_t*>(from + static_cast<std::size_t>(sourceY) * source.pitch);
    auto* targetRow = reinterpret_cast<uint32_t*>(to + static_cast<std::size_t>(y) * target.pitch);
    for (int x = 0; x < target.width; ++x) {
      const uint32_t pixel = sourceRow[columns[x]];
      targetRow[x] = tables.red[(pixel >> 16) & 0xFF] | tables.green[(pixel >> 8) & 0xFF] |
                     tables.blue[pixel & 0xFF];
    }
  }
}
