// What the device and the presenter do to a memory surface beyond what the
// program may.
#pragma once

#include <cstdint>

#include "platform/direct3d9.h"

// The device, on its new back buffer: releases by the program are journalled
// as "Release back buffer", and LockRect is refused unless `lockable`.
void MakeBackBuffer(IDirect3DSurface9& surface, bool lockable);
// The device: gives up its own reference without a journal line (the journal
// shows only the program's releases); the last one frees the surface.
ULONG ReleaseHeldSurface(IDirect3DSurface9& surface);
// The presenter: the pixels, values kept, move to `place` (as many rows, as
// far apart), so that a window can show them without a copy; with null they
// move back into the surface's own memory.
void MoveSurfacePixels(IDirect3DSurface9& surface, uint32_t* place);
// The presenter, where the pixels' present place is about to be read by
// another process: they move to `place` at once and their values follow
// only when next needed (a lock, a read, another move), or never if the
// device's Clear overwrites them all first. Their present place must keep
// its values until then.
void MoveSurfacePixelsLater(IDirect3DSurface9& surface, uint32_t* place);
// The device's Clear, about to write every pixel: values that have not
// followed the pixels yet are not needed any more.
void OverwriteSurface(IDirect3DSurface9& surface);
