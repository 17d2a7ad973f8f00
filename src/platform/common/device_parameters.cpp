// The checks of a device request.
#include "common/device_parameters.h"

namespace {

// Far beyond any display this runs on, and small enough that the back
// buffer's size cannot overflow.
constexpr UINT LargestSide = 16384;

int CountOf(DWORD flags, DWORD wanted) {
  int count = 0;
  for (DWORD bit = 1; bit != 0; bit <<= 1) {
    if ((flags & wanted & bit) != 0) ++count;
  }
  return count;
}

}  // namespace

HRESULT CheckDeviceRequest(UINT adapter, D3DDEVTYPE type, DWORD behaviorFlags,
                           const D3DPRESENT_PARAMETERS& parameters, int clientWidth,
                           int clientHeight, DeviceRequest* request) {
  if (adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
  // Only the hardware device exists; the reference rasteriser is not installed.
  if (type == D3DDEVTYPE_REF || type == D3DDEVTYPE_SW) return D3DERR_NOTAVAILABLE;
  if (type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
  const DWORD vertexProcessing = D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                 D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                 D3DCREATE_MIXED_VERTEXPROCESSING;
  if (CountOf(behaviorFlags, vertexProcessing) != 1) return D3DERR_INVALIDCALL;

  const bool windowed = parameters.Windowed != FALSE;
  UINT width = parameters.BackBufferWidth;
  UINT height = parameters.BackBufferHeight;
  if (windowed) {
    if (width == 0) width = static_cast<UINT>(clientWidth);
    if (height == 0) height = static_cast<UINT>(clientHeight);
  }
  if (width == 0 || height == 0 || width > LargestSide || height > LargestSide) {
    return D3DERR_INVALIDCALL;
  }

  D3DFORMAT format = parameters.BackBufferFormat;
  if (format == D3DFMT_UNKNOWN && windowed) format = D3DFMT_X8R8G8B8;
  // The frame is composed of 32-bit words: a 16-bit back buffer would be
  // overrun, so D3DFMT_R5G6B5 is not offered.
  if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) {
    return format == D3DFMT_UNKNOWN ? D3DERR_INVALIDCALL : D3DERR_NOTAVAILABLE;
  }

  if (parameters.BackBufferCount > 1) return D3DERR_INVALIDCALL;  // one back buffer only
  if (parameters.MultiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_NOTAVAILABLE;
  if (parameters.MultiSampleQuality != 0) return D3DERR_INVALIDCALL;
  if (parameters.SwapEffect != D3DSWAPEFFECT_DISCARD &&
      parameters.SwapEffect != D3DSWAPEFFECT_FLIP && parameters.SwapEffect != D3DSWAPEFFECT_COPY) {
    return D3DERR_INVALIDCALL;
  }
  if (parameters.EnableAutoDepthStencil && parameters.AutoDepthStencilFormat != D3DFMT_D16) {
    return D3DERR_NOTAVAILABLE;
  }
  if (windowed && parameters.FullScreen_RefreshRateInHz != 0) return D3DERR_INVALIDCALL;
  const UINT interval = parameters.PresentationInterval;
  if (interval != D3DPRESENT_INTERVAL_DEFAULT && interval != D3DPRESENT_INTERVAL_ONE &&
      interval != D3DPRESENT_INTERVAL_IMMEDIATE) {
    return D3DERR_INVALIDCALL;
  }

  *request = {width,
              height,
              format,
              !windowed,
              parameters.EnableAutoDepthStencil != FALSE,
              (parameters.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0};
  return D3D_OK;
}
