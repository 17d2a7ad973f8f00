// Presenting on Wayland through buffers of our own: SDL has no window
// surface there without OpenGL. The frame is copied into a buffer the
// compositor has released, which is then committed.
#include <SDL.h>

#include <algorithm>

#include "sdl/frame_presenter.h"
#include "sdl/surface_drawing.h"
#include "sdl/wayland_fixed_size.h"
#include "sdl/wayland_toplevel_follow.h"
#include "sdl/window_record.h"
#include "wayland/idle_inhibitor.h"
#include "wayland/presenter.h"

namespace {

class WaylandBufferPresenter final : public FramePresenter {
 public:
  explicit WaylandBufferPresenter(WaylandPresenter* buffers) : buffers_(buffers) {}
  ~WaylandBufferPresenter() override { DestroyWaylandPresenter(buffers_); }
  WaylandBufferPresenter(const WaylandBufferPresenter&) = delete;
  WaylandBufferPresenter& operator=(const WaylandBufferPresenter&) = delete;

  HRESULT Present(WindowRecord& window, IDirect3DSurface9& surface) override {
    SDL_Surface* target = FreeBuffer(window);
    if (target == nullptr) return D3DERR_INVALIDCALL;
    DrawInto(surface, *target);
    CommitWaylandBuffer(*buffers_);
    return D3D_OK;
  }

  void Paint(WindowRecord& window, uint32_t color) override {
    SDL_Surface* target = FreeBuffer(window);
    if (target == nullptr) return;
    FillWith(*target, color);
    CommitWaylandBuffer(*buffers_);
  }

  // The compositor keeps what it was given.
  void Repaint(WindowRecord&) override {}

  // SDL may have shown it without a toplevel; a compositor maps a window
  // only once it has a picture.
  void ShowLastPicture(WindowRecord& window) override {
    FollowToplevel(window, toplevel_);
    CommitAgain(window);
  }

  // The next buffer taken has the new size; the back buffer never lives in one.
  void SizeChanged(WindowRecord&) override {}

  // A toplevel SDL rebuilt shows nothing until it gets a picture.
  void EventsTakenIn(WindowRecord& window) override {
    if (FollowToplevel(window, toplevel_)) CommitAgain(window);
    KeepFloatingWindowAtItsSize(window);
    // The last picture at a new scale at once, frames or none.
    const Uint32 flags = SDL_GetWindowFlags(window.sdl);
    if ((flags & SDL_WINDOW_SHOWN) && !(flags & SDL_WINDOW_MINIMIZED)) {
      int width = 0;
      int height = 0;
      const int scale = PixelSize(window, &width, &height);
      RescaleWaylandPicture(*buffers_, width, height, scale);
    }
  }

  void HoldScreenOn(WindowRecord& window, bool hold) override {
    if (!hold) {
      EndIdleInhibitor(window.sdl, inhibitor_);
      inhibitor_ = nullptr;
    } else if (inhibitor_ == nullptr) {
      inhibitor_ = InhibitIdle(window.sdl);
    }
  }

 private:
  void CommitAgain(WindowRecord& window) {
    int width = 0;
    int height = 0;
    const int scale = PixelSize(window, &width, &height);
    CommitWaylandFrameAgain(*buffers_, width, height, scale);
  }

  // On outputs of integer scale s (a high-density screen) the window's size
  // in buffer pixels is its size times s, and the back buffer is drawn at
  // that size, each pixel a block. The scale is the outputs' own, as the
  // compositor last announced it: SDL 2.26 reads it into the window only
  // when the window enters or leaves an output. Before the window is on any
  // output, the scale SDL guessed (its drawable size against its size).
  int PixelSize(WindowRecord& window, int* width, int* height) {
    int logicalWidth = 0;
    int logicalHeight = 0;
    SDL_GetWindowSize(window.sdl, &logicalWidth, &logicalHeight);
    int scale = WaylandOutputScale(*buffers_);
    if (scale == 0) {
      SDL_GetWindowSizeInPixels(window.sdl, width, height);
      scale = logicalWidth > 0 ? std::max(1, *width / logicalWidth) : 1;
    }
    *width = logicalWidth * scale;
    *height = logicalHeight * scale;
    return scale;
  }

  SDL_Surface* FreeBuffer(WindowRecord& window) {
    int width = 0;
    int height = 0;
    const int scale = PixelSize(window, &width, &height);
    return FreeWaylandBuffer(*buffers_, width, height, scale);
  }

  WaylandPresenter* buffers_;
  ToplevelSeen toplevel_;
  // While the window is the active one.
  zwp_idle_inhibitor_v1* inhibitor_ = nullptr;
};

}  // namespace

std::unique_ptr<FramePresenter> MakeWaylandBufferPresenter(WaylandPresenter* buffers) {
  return std::make_unique<WaylandBufferPresenter>(buffers);
}
