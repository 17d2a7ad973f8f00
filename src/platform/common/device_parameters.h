// What a device request asks for, once checked as the original checks it.
#pragma once

#include "platform/direct3d9.h"

struct DeviceRequest {
  UINT width;
  UINT height;
  D3DFORMAT format;
  bool fullScreen;
  bool depthBuffer;
  bool lockable;
};

// CreateDevice, before it makes anything: D3D_OK and `request` filled, or the
// failure the original gives. Width and
// height 0 in a window take the client area's size; D3DFMT_UNKNOWN in a
// window takes the display's 32-bit format.
HRESULT CheckDeviceRequest(UINT adapter, D3DDEVTYPE type, DWORD behaviorFlags,
                           const D3DPRESENT_PARAMETERS& parameters, int clientWidth,
                           int clientHeight, DeviceRequest* request);
