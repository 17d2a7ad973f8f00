/*
 * Tries the shared images first and falls back to the converted image when they are absent or
 * refuse. The window's frameInImages names the surface whose pixels live in the shared images, so
 * that they can be moved out before something else is written there.
 */
#include "x11/presenting.h"

#include "common/memory_surface.h"
#include "x11/frame.h"
#include "x11/shared_frames.h"
#include "x11/x11_window.h"

bool X11WindowVisible(const X11Window& window) { return window.shown && !window.minimized; }

void TakeFrameOutOfImages(X11Window& window) {
  if (window.frameInImages == nullptr) return;
  MoveSurfacePixels(*window.frameInImages, nullptr);
  window.frameInImages = nullptr;
}

HRESULT PresentOnX11Window(X11Window& window, IDirect3DSurface9& surface) {
  // A frame for a hidden window is dropped and still reported as success.
  if (!X11WindowVisible(window)) return D3D_OK;
  if (window.shared != nullptr) {
    if (window.frameInImages != &surface) TakeFrameOutOfImages(window);
    if (FitSharedFrames(*window.shared, surface)) {
      PutSharedFrame(*window.shared, surface);
      window.frameInImages = &surface;
      return D3D_OK;
    }
    // Forgetting the shared frame as well makes a later repaint use the converted image, not an
    // older shared one.
    TakeFrameOutOfImages(window);
    ForgetSharedFrame(*window.shared);
  }
  PutX11Frame(*window.converted, surface.Pixels(), surface.Pitch(),
              static_cast<int>(surface.Width()), static_cast<int>(surface.Height()));
  return D3D_OK;
}

void PaintX11Window(X11Window& window, uint32_t color) {
  // Painting fills a shared image, which could hold the back buffer's pixels.
  TakeFrameOutOfImages(window);
  if (window.shared != nullptr) {
    if (PaintSharedFrame(*window.shared, color)) return;
    ForgetSharedFrame(*window.shared);
  }
  PaintX11Frame(*window.converted, color);
}

void RepaintX11Window(X11Window& window) {
  if (window.shared == nullptr || !RepaintSharedFrame(*window.shared)) {
    RepaintX11Frame(*window.converted);
  }
}
