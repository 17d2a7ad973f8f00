/*
 * Brackets a frame's stores: LockSurface refreshes the address and pitch they use; UnlockSurface
 * follows only a successful lock.
 */
#include "render/surface_writer.h"

bool SurfaceWriter::LockSurface() {
  if (FAILED(graphics->backBuffer->LockRect(&lockedRect, nullptr, 0))) {
    pixels = nullptr;
    return false;
  }
  pixels = static_cast<uint32_t*>(lockedRect.pBits);
  return true;
}

void SurfaceWriter::UnlockSurface() { graphics->backBuffer->UnlockRect(); }
