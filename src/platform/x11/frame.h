// Frames for an X window whose pixel layout SDL's window surface does not
// offer, such as the ten bits a channel of a 30-bit screen: each frame is
// converted into an X image in the window's own layout and put into the
// window. The image keeps the last frame for repainting.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;
struct X11Frame;

// Null, with the reason in `why`, when the window is not on X or its screen
// has no conversion (not true or direct colour, or not 32 bits a pixel).
X11Frame* MakeX11Frame(SDL_Window* window, std::string* why);
void FreeX11Frame(X11Frame* frame);
// The 0xAARRGGBB pixels into the whole client area, scaled by nearest pixel
// when the sizes differ.
void PutX11Frame(X11Frame& frame, const uint32_t* pixels, int pitch, int width, int height);
void PaintX11Frame(X11Frame& frame, uint32_t color);
// Shows the last frame again.
void RepaintX11Frame(X11Frame& frame);
