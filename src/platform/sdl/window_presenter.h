// Showing pixels in an SDL window's client area through the way its frames
// reach the screen: the surface's pixels may move into the window surface
// on Present and stay there (values unchanged) until TakeFrameOutOfSurface.
#pragma once

#include <string>

#include "platform/direct3d9.h"
#include "sdl/window_record.h"

// At creation: chooses, once, the way the window's frames reach the screen
// (X shared images, an X converted image for a 30-bit screen, or SDL's
// window surface); the record owns it. False, with the reason in `why`, on a
// screen no frame can be shown on (256 colours).
bool PrepareFrames(WindowRecord& window, std::string* why);
// Before the window goes: the way PrepareFrames chose ends.
void DropFrames(WindowRecord& window);
// The video system's start: size changes from now on take the back buffer
// out of the surface before SDL lets the surface go.
void FollowWindowSurfaces();
// The SDL window system's Present (see PresentSurface in
// common/device_presenter.h).
HRESULT PresentInWindow(WindowRecord& window, IDirect3DSurface9& surface);
// UpdateWindow: fills the client area with one colour (0xAARRGGBB).
void PaintClientArea(WindowRecord& window, uint32_t color);
// Event intake, after the window was uncovered: shows again what the client
// area last received.
void RepaintClientArea(WindowRecord& window);
