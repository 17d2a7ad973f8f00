// The object through which a frame reaches the pixels of the back buffer:
// it locks the surface, stores 32-bit colour words straight into its memory
// and unlocks it again. It owns nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "device/graphics_context.h"
#include "platform/direct3d9.h"

struct SurfaceWriter {
  GraphicsContext* graphics = nullptr;  // whose backBuffer is locked; not owning
  D3DLOCKED_RECT lockedRect = {};       // the result of the last lock
  uint32_t* pixels = nullptr;           // where PutPixel stores; null after a failed lock

  // Locks the whole back buffer for writing. On failure pixels becomes null.
  bool LockSurface();
  // Ends the lock; the result is not examined.
  void UnlockSurface();
  // Stores color at column x, row y, rows pitch bytes apart. Checks nothing:
  // the caller holds the lock and keeps the pixel on the surface. Defined
  // here because a frame makes up to 480,000 of these stores.
  void PutPixel(int32_t x, int32_t y, int32_t pitch, uint32_t color) {
    // The row stride always comes from the lock, never from the width.
    pixels[static_cast<ptrdiff_t>(y) * (pitch / 4) + x] = color;
  }
};
