// One way of presenting per window, chosen once by PrepareFrames when the
// window's frames are prepared: X shared images (enlarged by the server on a
// high-density desktop), an X converted image or SDL's window surface. The
// window record owns its way; the window presenter only forwards to it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/direct3d9.h"

struct WindowRecord;
struct X11Frame;
struct X11SharedFrames;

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
// Frames converted into an X image of our own and put through the connection.
std::unique_ptr<FramePresenter> MakeConvertedImagePresenter(X11Frame* frame);
// The two X shared-memory images, which hold the back buffer while the
// window has its size (times the scale on a high-density desktop, where the
// server enlarges them); frames of another size go the other way.
std::unique_ptr<FramePresenter> MakeSharedImagePresenter(
    X11SharedFrames* frames, std::unique_ptr<FramePresenter> otherSizes);
