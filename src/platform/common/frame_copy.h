// Copying a frame into a window's pixels when they cannot simply hold it:
// row by row where only the pitch differs, by nearest pixel where the sizes
// differ. Both keep the pixels' 32-bit values as they are.
#pragma once

#include <cstdint>

#include "platform/direct3d9.h"

// The pixels a frame is copied into: `height` rows of `width` 32-bit pixels,
// `pitch` bytes apart (at least width x 4).
struct FrameTarget {
  uint8_t* pixels;
  int width;
  int height;
  int pitch;
};

// The presenter, for a target of the frame's size and layout that cannot hold
// the frame itself (another pitch, or pixels that must be locked): every row
// of `source` into the same row of `target`; the bytes past each row stay.
void CopyRows(const IDirect3DSurface9& source, const FrameTarget& target);
// The presenter, for a target of another size: target pixel (x, y) takes
// source pixel (x * source width / target width, y * source height / target
// height), rounded down; the bytes past each row stay.
void ScaleNearest(const IDirect3DSurface9& source, const FrameTarget& target);
