// A window's frames on X: through the shared images where they take the
// back buffer (its pixels then living in them), else through the converted
// image; one colour for UpdateWindow, the last frame again on exposure.
#pragma once

#include <cstdint>

#include "platform/direct3d9.h"

struct X11Window;

// Shown and not iconic: only then are frames put.
bool X11WindowVisible(const X11Window& window);
HRESULT PresentOnX11Window(X11Window& window, IDirect3DSurface9& surface);
void PaintX11Window(X11Window& window, uint32_t color);
void RepaintX11Window(X11Window& window);
// The back buffer's pixels leave the shared images for its own memory
// (before the images change or go, or the back buffer does).
void TakeFrameOutOfImages(X11Window& window);
