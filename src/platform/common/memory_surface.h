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
