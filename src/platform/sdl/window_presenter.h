// Showing pixels in a window's client area through the window surface.
// PresentSurface, SetFullScreen and ClientSize, which the device calls, are
// declared with the device's other needs; here they go through SDL: the
// surface's pixels may move into the window surface on Present and stay
// there (values unchanged) until TakeFrameOutOfSurface.
#pragma once

#include <string>

#include "common/device_presenter.h"
#include "platform/direct3d9.h"
#include "sdl/window_record.h"

// At creation: chooses, once, the way the window's frames reach the screen
// (X shared images, an X converted image for a 30-bit screen, SDL's window
// surface, or on Wayland buffers of our own); the record owns it. False, with the reason in `why`,
// on a screen no frame can be shown on (256 colours) or a compositor without shared memory.
bool PrepareFrames(WindowRecord& window, std::string* why);
// Before the window goes: the way PrepareFrames chose ends.
void DropFrames(WindowRecord& window);
// The video system's start: size changes from now on take the back buffer
// out of the surface before SDL lets the surface go.
void FollowWindowSurfaces();
// UpdateWindow: fills the client area with one colour (0xAARRGGBB).
void PaintClientArea(WindowRecord& window, uint32_t color);
// Event intake, after the window was uncovered: shows again what the client
// area last received.
void RepaintClientArea(WindowRecord& window);
// The event intake, after SDL has taken the window system's events in: each
// window's way follows what changed there for it (on Wayland, a toplevel SDL
// rebuilt, a floating window at another size).
void FollowEventsTakenIn();
// Window showing, right after the window is shown: a Wayland compositor
// maps a window only once it has a picture, so the last one presented, or
// opaque black before the first, is committed whether or not the window is
// active yet.
void ShowPictureOnShow(WindowRecord& window);
