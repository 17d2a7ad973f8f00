// Frames in another pixel layout: 32-bit 0xAARRGGBB pixels written into
// 32-bit pixels whose red, green and blue sit where a screen's masks say
// (for instance ten bits each on a 30-bit screen), scaled by nearest pixel
// when the sizes differ. The alpha bits of the source are dropped.
#pragma once

#include <cstdint>

// Each 8-bit channel value already placed and widened (or narrowed) for the
// target: a pixel is the three entries or-ed together.
struct ChannelTables {
  uint32_t red[256];
  uint32_t green[256];
  uint32_t blue[256];
};

// False for masks that are empty or not one run of bits.
bool TablesForMasks(uint32_t redMask, uint32_t greenMask, uint32_t blueMask, ChannelTables* tables);

struct PixelRect {
  uint32_t* pixels;
  int pitch;  // bytes per row
  int width;
  int height;
};

void ConvertPixels(const PixelRect& source, const PixelRect& target, const ChannelTables& tables);
