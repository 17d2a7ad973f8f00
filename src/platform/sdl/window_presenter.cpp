// Presenting on SDL's drivers without a screen: through SDL's window
// surface (with framebuffer acceleration off, an image in memory).
#include "sdl/window_presenter.h"

#include <SDL.h>

#include "common/window_registry.h"
#include "sdl/frame_in_surface.h"
#include "sdl/frame_presenter.h"
#include "sdl/window_ids.h"

namespace {

bool Visible(const WindowRecord& window) {
  const Uint32 flags = SDL_GetWindowFlags(window.sdl);
  return (flags & SDL_WINDOW_SHOWN) && !(flags & SDL_WINDOW_MINIMIZED);
}

// SDL marks the surface stale when the size changes and frees it on the next
// request for it: the back buffer has to leave it while it is still there.
int OnSizeChange(void*, SDL_Event* event) {
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    WindowRecord* record = WindowOfSdlId(event->window.windowID);
    if (record != nullptr && record->presenter != nullptr) record->presenter->SizeChanged(*record);
  }
  return 0;
}

}  // namespace

bool PrepareFrames(WindowRecord& window, std::string*) {
  window.presenter = MakeWindowSurfacePresenter();
  return true;
}

void DropFrames(WindowRecord& window) {
  TakeFrameOutOfSurface(window);
  window.presenter.reset();
}

HRESULT PresentInWindow(WindowRecord& window, IDirect3DSurface9& surface) {
  if (!Visible(window)) return D3D_OK;
  return window.presenter->Present(window, surface);
}

void FollowWindowSurfaces() { SDL_AddEventWatch(OnSizeChange, nullptr); }

void PaintClientArea(WindowRecord& window, uint32_t color) {
  TakeFrameOutOfSurface(window);
  window.presenter->Paint(window, color);
}

void RepaintClientArea(WindowRecord& window) {
  if (Visible(window)) window.presenter->Repaint(window);
}
