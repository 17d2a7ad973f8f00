// The way an SDL window's frames reach its surface, made by PrepareFrames
// when the window's frames are prepared. The window record owns it; the
// window presenter only forwards to it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/direct3d9.h"

struct WindowRecord;

class FramePresenter {
 public:
  virtual ~FramePresenter() = default;
  // A frame, the window being visible. The back buffer may move into the
  // way's own pixels (window.frameInSurface) and stay there.
  virtual HRESULT Present(WindowRecord& window, IDirect3DSurface9& surface) = 0;
  // One colour (0xAARRGGBB) over the client area, the back buffer out.
  virtual void Paint(WindowRecord& window, uint32_t color) = 0;
  // The window was uncovered while visible: what the client area last got.
  virtual void Repaint(WindowRecord& window) = 0;
  // The window's size changed, before SDL lets its surface go.
  virtual void SizeChanged(WindowRecord& window) = 0;
};

// SDL's window surface: the back buffer lives in it where size and layout
// match, else it is copied in (scaled or converted) once per frame.
std::unique_ptr<FramePresenter> MakeWindowSurfacePresenter();
