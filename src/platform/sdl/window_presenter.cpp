// Presenting. On X, when the screen takes the back buffer's pixels as they
// are and the window has the back buffer's size, the back buffer lives in
// shared-memory images of our own, and the server copies a frame out while
// the next is composed. Otherwise frames are converted (or only copied)
// into an X image of our own, scaled by nearest pixel where the sizes
// differ, and put through the connection. On a high-density X desktop the
// client area is a whole multiple of the back buffer, and the server
// enlarges the shared images into it (or frames go the other way, scaled).
// Only SDL's headless drivers present through its window surface (with
// framebuffer acceleration off, an image in memory).
#include "sdl/window_presenter.h"

#include <SDL.h>

#include <cstring>

#include "common/window_registry.h"
#include "sdl/frame_in_surface.h"
#include "sdl/frame_presenter.h"
#include "sdl/window_ids.h"
#include "x11/density.h"
#include "x11/frame.h"
#include "x11/shared_frames.h"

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

// The way frames reach the screen, or null (with the reason in `why`) where
// none can.
std::unique_ptr<FramePresenter> ChooseWay(SDL_Window* window, int scale, std::string* why) {
  // Other window systems (the headless drivers) are left to show what they
  // can through SDL's window surface.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) return MakeWindowSurfacePresenter();
  // On X nothing goes through SDL's window surface, whose segment any user
  // may read and the server attaches by id unchecked: frames the shared
  // images do not take (another size), or all frames where they cannot be
  // made (no MIT-SHM, memory that cannot be shown to be ours, a 15-, 16- or
  // 30-bit screen), are converted and go through the connection.
  X11SharedFrames* shared = MakeX11SharedFrames(window, scale);
  X11Frame* converted = MakeX11Frame(window, why);
  if (converted == nullptr) {
    FreeX11SharedFrames(shared);
    return nullptr;
  }
  std::unique_ptr<FramePresenter> whole = MakeConvertedImagePresenter(converted);
  if (shared == nullptr) return whole;
  return MakeSharedImagePresenter(shared, std::move(whole));
}

}  // namespace

bool PrepareFrames(WindowRecord& window, std::string* why) {
  // On a high-density X desktop the client area grows by the desktop's
  // scale; the program keeps seeing the size it asked for.
  window.scale = X11DensityScale(window.sdl);
  if (window.scale > 1) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window.sdl, &width, &height);
    SDL_SetWindowSize(window.sdl, width * window.scale, height * window.scale);
  }
  window.presenter = ChooseWay(window.sdl, window.scale, why);
  return window.presenter != nullptr;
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
