// Presenting. On X, when the screen takes the back buffer's pixels as they
// are and the window has the back buffer's size, the back buffer lives in
// shared-memory images of our own, and the server copies a frame out while
// the next is composed. Where the server offers shared memory that cannot
// be shown to be ours, frames go through the connection as X images of our
// own. Otherwise through SDL's window surface (with
// framebuffer acceleration off an X shared-memory image too, which SDL puts
// and then waits for): the back buffer lives in it when it has the same size
// and layout, else it is copied in once per frame, scaled or converted on
// the way. On Wayland, where SDL has no such surface, the frame is copied
// into buffers of our own.
#include "sdl/window_presenter.h"

#include <SDL.h>

#include <cstring>

#include "common/frame_copy.h"
#include "common/memory_surface.h"
#include "common/window_registry.h"
#include "sdl/window_ids.h"
#include "wayland/presenter.h"
#include "x11/frame.h"
#include "x11/shared_frames.h"

namespace {

// The window surface keeps red, green and blue where the back buffer has
// them: rows can be copied as they are.
bool SameLayout(const SDL_Surface& target) {
  return target.format->format == SDL_PIXELFORMAT_RGB888 ||
         target.format->format == SDL_PIXELFORMAT_ARGB8888;
}

bool SameSize(const SDL_Surface& target, const IDirect3DSurface9& surface) {
  return static_cast<UINT>(target.w) == surface.Width() &&
         static_cast<UINT>(target.h) == surface.Height();
}

// The back buffer can live in the window surface as it is.
bool CanHold(const SDL_Surface& target, const IDirect3DSurface9& surface) {
  return SameLayout(target) && SameSize(target, surface) && target.pitch == surface.Pitch() &&
         !SDL_MUSTLOCK(&target);
}

FrameTarget TargetOf(SDL_Surface& target) {
  return {static_cast<uint8_t*>(target.pixels), target.w, target.h, target.pitch};
}

// Any other display format: SDL converts (and scales) on the way.
void ConvertInto(const IDirect3DSurface9& source, SDL_Surface& target) {
  SDL_Surface* wrapped = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(source.Pixels()), static_cast<int>(source.Width()),
      static_cast<int>(source.Height()), 32, source.Pitch(), SDL_PIXELFORMAT_ARGB8888);
  if (wrapped == nullptr) return;
  SDL_SetSurfaceBlendMode(wrapped, SDL_BLENDMODE_NONE);
  SDL_BlitScaled(wrapped, nullptr, &target, nullptr);
  SDL_FreeSurface(wrapped);
}

// The whole frame into the whole target, copied, scaled or converted.
void DrawInto(const IDirect3DSurface9& source, SDL_Surface& target) {
  if (SDL_MUSTLOCK(&target)) SDL_LockSurface(&target);
  if (!SameLayout(target)) {
    ConvertInto(source, target);
  } else if (SameSize(target, source)) {
    CopyRows(source, TargetOf(target));
  } else {
    ScaleNearest(source, TargetOf(target));
  }
  if (SDL_MUSTLOCK(&target)) SDL_UnlockSurface(&target);
}

// On Wayland the frame goes into a buffer of our own: SDL has no window
// surface there without OpenGL.
HRESULT PresentOnWayland(WindowRecord& window, const IDirect3DSurface9& surface) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window.sdl, &width, &height);
  SDL_Surface* target = FreeWaylandBuffer(*window.wayland, width, height);
  if (target == nullptr) return D3DERR_INVALIDCALL;
  DrawInto(surface, *target);
  CommitWaylandBuffer(*window.wayland);
  return D3D_OK;
}

bool Visible(const WindowRecord& window) {
  const Uint32 flags = SDL_GetWindowFlags(window.sdl);
  return (flags & SDL_WINDOW_SHOWN) && !(flags & SDL_WINDOW_MINIMIZED);
}

// SDL marks the surface stale when the size changes and frees it on the next
// request for it: the back buffer has to leave it while it is still there.
int OnSizeChange(void*, SDL_Event* event) {
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    if (WindowRecord* record = WindowOfSdlId(event->window.windowID)) {
      TakeFrameOutOfSurface(*record);
    }
  }
  return 0;
}

}  // namespace

bool PrepareFrames(WindowRecord& window, std::string* why) {
  bool noSharedMemory = false;
  window.wayland = CreateWaylandPresenter(window.sdl, &noSharedMemory);
  if (noSharedMemory) {
    *why = "the Wayland compositor offers no shared memory for frames";
    return false;
  }
  if (window.wayland != nullptr) return true;
  bool sharedMemoryOffered = false;
  window.x11Shared = MakeX11SharedFrames(window.sdl, &sharedMemoryOffered);
  // SDL's window surface would go through a segment that any user may read
  // and that the server attaches by id unchecked: frames the shared images
  // do not take (another size) or all frames, where the server's shared
  // memory cannot be shown to be ours, go through the connection instead.
  std::string unconverted;
  if (sharedMemoryOffered) window.x11Frame = MakeX11Frame(window.sdl, &unconverted);
  if (window.x11Shared != nullptr || window.x11Frame != nullptr) return true;
  if (SDL_GetWindowSurface(window.sdl) != nullptr) return true;
  // Other window systems are left to show what they can.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) return true;
  window.x11Frame = MakeX11Frame(window.sdl, why);
  return window.x11Frame != nullptr;
}

void DropFrames(WindowRecord& window) {
  TakeFrameOutOfSurface(window);
  FreeX11Frame(window.x11Frame);
  window.x11Frame = nullptr;
  FreeX11SharedFrames(window.x11Shared);
  window.x11Shared = nullptr;
  DestroyWaylandPresenter(window.wayland);
  window.wayland = nullptr;
}

HRESULT PresentSurface(WindowRecord& window, IDirect3DSurface9& surface) {
  if (!Visible(window)) return D3D_OK;
  if (window.wayland != nullptr) return PresentOnWayland(window, surface);
  if (window.x11Shared != nullptr) {
    if (window.frameInSurface != &surface) TakeFrameOutOfSurface(window);
    if (FitSharedFrames(*window.x11Shared, surface)) {
      PutSharedFrame(*window.x11Shared, surface);
      window.frameInSurface = &surface;
      return D3D_OK;
    }
    TakeFrameOutOfSurface(window);
    ForgetSharedFrame(*window.x11Shared);
  }
  if (window.x11Frame != nullptr) {
    PutX11Frame(*window.x11Frame, surface.Pixels(), surface.Pitch(),
                static_cast<int>(surface.Width()), static_cast<int>(surface.Height()));
    return D3D_OK;
  }
  SDL_Surface* target = SDL_GetWindowSurface(window.sdl);
  if (target == nullptr) return D3DERR_INVALIDCALL;
  if (CanHold(*target, surface)) {
    if (window.frameInSurface != &surface) {
      TakeFrameOutOfSurface(window);
      MoveSurfacePixels(surface, static_cast<uint32_t*>(target->pixels));
      window.frameInSurface = &surface;
    }
  } else {
    TakeFrameOutOfSurface(window);
    DrawInto(surface, *target);
  }
  return SDL_UpdateWindowSurface(window.sdl) == 0 ? D3D_OK : D3DERR_INVALIDCALL;
}

void TakeFrameOutOfSurface(WindowRecord& window) {
  if (window.frameInSurface == nullptr) return;
  MoveSurfacePixels(*window.frameInSurface, nullptr);
  window.frameInSurface = nullptr;
}

void FollowWindowSurfaces() { SDL_AddEventWatch(OnSizeChange, nullptr); }

void PaintClientArea(WindowRecord& window, uint32_t color) {
  TakeFrameOutOfSurface(window);
  if (window.x11Shared != nullptr) {
    if (PaintSharedFrame(*window.x11Shared, color)) return;
    ForgetSharedFrame(*window.x11Shared);
  }
  if (window.x11Frame != nullptr) {
    PaintX11Frame(*window.x11Frame, color);
    return;
  }
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window.sdl, &width, &height);
  SDL_Surface* target = window.wayland != nullptr
                            ? FreeWaylandBuffer(*window.wayland, width, height)
                            : SDL_GetWindowSurface(window.sdl);
  if (target == nullptr) return;
  const Uint32 mapped =
      SDL_MapRGB(target->format, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
  SDL_FillRect(target, nullptr, mapped);
  if (window.wayland != nullptr) {
    CommitWaylandBuffer(*window.wayland);
  } else {
    SDL_UpdateWindowSurface(window.sdl);
  }
}

void RepaintClientArea(WindowRecord& window) {
  // The compositor keeps what it was given. Under X, before anything was
  // painted there is no surface, and SDL refuses.
  if (window.wayland != nullptr || !Visible(window)) return;
  if (window.x11Shared != nullptr && RepaintSharedFrame(*window.x11Shared)) return;
  if (window.x11Frame != nullptr) {
    RepaintX11Frame(*window.x11Frame);
  } else {
    SDL_UpdateWindowSurface(window.sdl);
  }
}

void ShowPictureOnShow(WindowRecord& window) {
  if (window.wayland == nullptr) return;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window.sdl, &width, &height);
  CommitWaylandFrameAgain(*window.wayland, width, height);
}

void SetFullScreen(WindowRecord& window, bool fullScreen) {
  SDL_SetWindowFullscreen(window.sdl, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void ClientSize(WindowRecord& window, int* width, int* height) {
  SDL_GetWindowSize(window.sdl, width, height);
}
