#include "render/surface_writer.h"

#include <cstddef>

bool SurfaceWriter::LockSurface() {
  if (FAILED(graphics->backBuffer->LockRect(&lockedRect, nullptr, 0))) {
    pixels = nullptr;
    return false;
  }
  pixels = static_cast<uint32_t*>(lockedRect.pBits);
  return true;
}

void SurfaceWriter::UnlockSurface() { graphics->backBuffer->UnlockRect(); }

void SurfaceWriter::PutPixel(int32_t x, int32_t y, int32_t pitch, uint32_t color) {
  // The row stride always comes from the lock, never from the width.
  pixels[static_cast<ptrdiff_t>(y) * (pitch / 4) + x] = color;
}
