// Frames into the canvas. Present only marks the back buffer as the newest
// frame; the page copies it into the canvas at its next animation frame, so
// a frame the browser never shows costs no copy. The back buffer holds that
// frame whenever the page runs: the program gives the browser its turns only
// between frames.
#pragma once

#include <cstdint>

class IDirect3DSurface9;

// Present: `frame` is the newest frame and is to be shown.
void PresentFrame(const IDirect3DSurface9& frame);
// The device's end: its back buffer is shown no more.
void ForgetFrame(const IDirect3DSurface9& frame);

extern "C" {
// The page, at an animation frame: the newest frame not yet shown, as the
// canvas takes pixels (bytes red, green, blue, alpha), or null when none is
// new.
uint8_t* ShowNewestFrame();
// For tests: how many frames have been presented so far.
uint32_t FramesPresented();
}
