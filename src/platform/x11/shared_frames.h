// Two X shared-memory images of the back buffer's size, for a back buffer
// whose pixels the X server takes as they are. The back buffer lives in one
// image while the other holds the frame presented last: the server copies
// that frame out while the next one is composed, and nothing waits for the
// copy until the next present, by which time it is long done. On a
// high-density desktop the images are X pixmaps too, and the server itself
// enlarges each frame into the client area (RENDER, nearest pixel), every
// pixel an exact block of the desktop's scale.
#pragma once

#include <cstdint>

#include "platform/direct3d9.h"

struct X11Window;
struct X11SharedFrames;

// The memory is the program's own beyond doubt: handed to the server over
// the connection where it takes that (MIT-SHM 1.2, a local connection),
// else a System V segment the server is seen to draw from. Null when the
// server has no shared memory for this client (a remote display, another
// IPC namespace), or the screen's pixels are not 32-bit words with red,
// green and blue where the back buffer has them. The images read the
// window's client area as they go, and must go before the window. `scale`
// is the whole factor the client area has over the back buffer each way; above
// 1, null too where the server cannot enlarge the images (no pixmaps on
// shared memory, or no RENDER with filters and transforms).
X11SharedFrames* MakeX11SharedFrames(const X11Window& window, int scale);
// The back buffer must have left the images (MoveSurfacePixels to null).
void FreeX11SharedFrames(X11SharedFrames* frames);
// Whether `surface` can live in the images: the client area has the
// surface's size times the scale, and the images, made anew at the
// surface's size when the client area's size changed (the surface's pixels
// leaving them first), have its rows as far apart. False, and no images,
// when they cannot be made anew.
bool FitSharedFrames(X11SharedFrames& frames, IDirect3DSurface9& surface);
// The surface's pixels as they are into the whole client area, each a block
// of the scale. The pixels move into one image first if they are elsewhere,
// and after the put into the other (their values following when next
// needed), so that the program composes the next frame where the server is
// not reading.
void PutSharedFrame(X11SharedFrames& frames, IDirect3DSurface9& surface);
// One colour over the whole client area; false when the client area is not
// the images' size times the scale. The surface's pixels must not be in the
// images.
bool PaintSharedFrame(X11SharedFrames& frames, uint32_t color);
// Shows again what the images last put, if the client area still has their
// size times the scale; false when they have put nothing since a frame went
// another way.
bool RepaintSharedFrame(X11SharedFrames& frames);
// A frame shown another way (the window has another size): the images'
// last frame is no longer the window's picture.
void ForgetSharedFrame(X11SharedFrames& frames);
