// Frames in another pixel layout: 32-bit 0xAARRGGBB pixels written into
// 32-bit pixels whose red, green and blue sit where a screen's masks say
// (for instance ten bits each on a 30-bit screen), scaled by nearest pixel
// when the sizes differ. A channel is widened by repeating its top bits
// (0xFF becomes all ones), narrowed by dropping its low ones; the alpha bits
// of the source are dropped.
#pragma once

#include <cstdint>

struct ChannelPlace {
  int shift;  // of the lowest bit
  int width;  // 1 to 16 bits
};

struct PixelLayout {
  ChannelPlace red;
  ChannelPlace green;
  ChannelPlace blue;
};

// False for a mask that is empty, not one run of bits, or wider than 16.
bool LayoutForMasks(uint32_t redMask, uint32_t greenMask, uint32_t blueMask, PixelLayout* layout);

struct PixelRect {
  uint32_t* pixels;
  int pitch;  // bytes per row
  int width;
  int height;
};

void ConvertPixels(const PixelRect& source, const PixelRect& target, const PixelLayout& layout);
// The same for the top-left `target.width` x `target.height` pixels of a
// picture of `fullWidth` x `fullHeight` (at least the target's size): the
// part of a client area larger than the screen that the screen can show.
void ConvertPixelsPart(const PixelRect& source, const PixelRect& target, const PixelLayout& layout,
                       int fullWidth, int fullHeight);
