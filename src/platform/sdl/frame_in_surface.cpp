/*
 * Ends a back buffer's stay in window pixels; calling it again does nothing.
 */
#include "sdl/frame_in_surface.h"

#include "common/memory_surface.h"
#include "sdl/window_record.h"

void TakeFrameOutOfSurface(WindowRecord& window) {
  if (window.frameInSurface == nullptr) return;
  MoveSurfacePixels(*window.frameInSurface, nullptr);
  window.frameInSurface = nullptr;
}
