// The Direct3D objects of the program: the Direct3D object, the device and
// its lockable back buffer, each an owning pointer holding one reference,
// null until created.
#pragma once

#include "platform/direct3d9.h"

struct GraphicsContext {
  IDirect3D9* direct3D = nullptr;
  IDirect3DDevice9* device = nullptr;
  IDirect3DSurface9* backBuffer = nullptr;

  // Process exit: releases the back buffer, the device and the Direct3D
  // object, in that order, each only if it exists, and forgets them.
  void ReleaseGraphics();
};
