// Showing pixels in a window's client area through the window surface.
#pragma once

#include "platform/direct3d9.h"
#include "sdl/window_record.h"

// The device's Present: the whole surface into the whole client area, scaled
// by nearest pixel when the sizes differ. A hidden or minimised window shows
// nothing and succeeds. Where the window surface can hold the pixels as they
// are, the surface's pixels move into it and stay there (values unchanged)
// until TakeFrameOutOfSurface.
HRESULT PresentSurface(WindowRecord& window, IDirect3DSurface9& surface);
// Before the window surface is painted or goes (window destroyed, device
// released, size changed): a back buffer living in it moves back into its
// own memory, its pixels unchanged.
void TakeFrameOutOfSurface(WindowRecord& window);
// The video system's start: size changes from now on take the back buffer
// out of the surface before SDL lets the surface go.
void FollowWindowSurfaces();
// Fills the client area with one colour.
void PaintClientArea(WindowRecord& window, uint32_t color);
// Shows again what the client area last received (after it was uncovered).
void RepaintClientArea(WindowRecord& window);
// Full-screen on the current display mode, or back to a window.
void SetFullScreen(WindowRecord& window, bool fullScreen);
// The client area's size in pixels.
void ClientSize(WindowRecord& window, int* width, int* height);
