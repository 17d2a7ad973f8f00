// Two X shared-memory images of the window's size, for a back buffer whose
// pixels the X server takes as they are. The back buffer lives in one image
// while the other holds the frame presented last: the server copies that
// frame out while the next one is composed, and nothing waits for the copy
// until the next present, by which time it is long done.
#pragma once

#include <cstdint>

#include "platform/direct3d9.h"

struct SDL_Window;
struct X11SharedFrames;

// The memory is the program's own beyond doubt: handed to the server over
// the connection where it takes that (MIT-SHM 1.2, a local connection),
// else a System V segment the server is seen to draw from. Null when the
// window is not on X, the server has no shared memory for this client (a
// remote display, another IPC namespace), or the screen's pixels are not
// 32-bit words with red, green and blue where the back buffer has them.
// `offered` tells whether the server has the extension at all.
X11SharedFrames* MakeX11SharedFrames(SDL_Window* window, bool* offered);
// The back buffer must have left the images (MoveSurfacePixels to null).
void FreeX11SharedFrames(X11SharedFrames* frames);
// Whether `surface` can live in the images: the client area has the
// surface's size, and the images, made anew at it when the client area's
// size changed (the surface's pixels leaving them first), have its rows as
// far apart. False, and no images, when they cannot be made anew.
bool FitSharedFrames(X11SharedFrames& frames, IDirect3DSurface9& surface);
// The surface's pixels as they are into the whole client area. The pixels
// move into one image first if they are elsewhere, and after the put into
// the other (their values following when next needed), so that the program
// composes the next frame where the server is not reading.
void PutSharedFrame(X11SharedFrames& frames, IDirect3DSurface9& surface);
// The surface's pixels, each a block of the images' size over the surface's
// (a whole factor each way), into the image not shown, which is then put.
// The back buffer stays where it is. False when the client area has another
// size than the images, made anew at it when it changed, and they cannot be
// made anew.
bool PutScaledSharedFrame(X11SharedFrames& frames, const IDirect3DSurface9& surface);
// One colour over the whole client area; false when the window has another
// size. The surface's pixels must not be in the images.
bool PaintSharedFrame(X11SharedFrames& frames, uint32_t color);
// Shows again what the images last put, if the window still has their size;
// false when they have put nothing since a frame went another way.
bool RepaintSharedFrame(X11SharedFrames& frames);
// A frame shown another way (the window has another size): the images'
// last frame is no longer the window's picture.
void ForgetSharedFrame(X11SharedFrames& frames);
