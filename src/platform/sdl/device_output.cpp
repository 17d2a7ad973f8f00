// The device's hold on SDL's video system, and its back buffer's way out of
// the window surface.
#include <cstdio>

#include "common/device_presenter.h"
#include "sdl/frame_in_surface.h"
#include "sdl/video_system.h"
#include "sdl/window_record.h"

bool HoldFrameOutput() {
  if (HoldVideo(false)) return true;
  std::fprintf(stderr, "Cannot start the video system: %s\n", VideoFailure().c_str());
  return false;
}

void LetGoFrameOutput() { LetGoVideo(false); }

void BackBufferEnds(WindowRecord& window, IDirect3DSurface9& backBuffer) {
  // Only presenting put it in the window surface.
  if (window.frameInSurface == &backBuffer) TakeFrameOutOfSurface(window);
}
