// Frames for an X window that the shared images cannot take: a screen of
// another layout (ten bits a channel on a 30-bit screen, 15 or 16 bits a
// pixel), a server without MIT-SHM or whose shared memory cannot be shown
// to be ours, a client area of another size. Each frame is converted into
// an X image of our own in the window's layout and put into the window
// through the connection; the image keeps the last frame for repainting.
#pragma once

#include <cstdint>
#include <string>

struct X11Window;
struct X11Frame;

// Null, with the reason in `why`, when the window's screen has no
// conversion (not true or direct colour, or neither 16 nor 32 bits a
// pixel). The frame reads the window's client area as it goes, and must go
// before the window.
X11Frame* MakeX11Frame(const X11Window& window, std::string* why);
void FreeX11Frame(X11Frame* frame);
// The 0xAARRGGBB pixels into the whole client area, scaled by nearest pixel
// when the sizes differ. Of a client area larger than the screen only the
// screen's size from its corner is drawn.
void PutX11Frame(X11Frame& frame, const uint32_t* pixels, int pitch, int width, int height);
void PaintX11Frame(X11Frame& frame, uint32_t color);
// Shows the last frame again.
void RepaintX11Frame(X11Frame& frame);
