// Showing pixels in a window's client area through the window surface.
#pragma once

#include "platform/direct3d9.h"
#include "platform/window_record.h"

// The whole surface into the whole client area, scaled by nearest pixel when
// the sizes differ. A hidden or minimised window shows nothing and succeeds.
HRESULT PresentSurface(WindowRecord& window, const IDirect3DSurface9& surface);
// Fills the client area with one colour.
void PaintClientArea(WindowRecord& window, uint32_t color);
// Shows again what the client area last received (after it was uncovered).
void RepaintClientArea(WindowRecord& window);
// Full-screen on the current display mode, or back to a window.
void SetFullScreen(WindowRecord& window, bool fullScreen);
// The client area's size in pixels.
void ClientSize(WindowRecord& window, int* width, int* height);
