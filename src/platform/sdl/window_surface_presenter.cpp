// Presenting through SDL's window surface (with framebuffer acceleration off,
// on X an X shared-memory image of SDL's, which it puts and then waits for).
#include <SDL.h>

#include "common/memory_surface.h"
#include "sdl/frame_in_surface.h"
#include "sdl/frame_presenter.h"
#include "sdl/surface_drawing.h"
#include "sdl/window_record.h"

namespace {

// The back buffer can live in the window surface as it is.
bool CanHold(const SDL_Surface& target, const IDirect3DSurface9& surface) {
  return SameLayout(target) && SameSize(target, surface) && target.pitch == surface.Pitch() &&
         !SDL_MUSTLOCK(&target);
}

class WindowSurfacePresenter final : public FramePresenter {
 public:
  HRESULT Present(WindowRecord& window, IDirect3DSurface9& surface) override {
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

  void Paint(WindowRecord& window, uint32_t color) override {
    SDL_Surface* target = SDL_GetWindowSurface(window.sdl);
    if (target == nullptr) return;
    FillWith(*target, color);
    SDL_UpdateWindowSurface(window.sdl);
  }

  // Before anything was painted there is no surface, and SDL refuses.
  void Repaint(WindowRecord& window) override { SDL_UpdateWindowSurface(window.sdl); }

  void SizeChanged(WindowRecord& window) override { TakeFrameOutOfSurface(window); }
};

}  // namespace

std::unique_ptr<FramePresenter> MakeWindowSurfacePresenter() {
  return std::make_unique<WindowSurfacePresenter>();
}
