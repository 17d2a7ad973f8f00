// The device: one window, one back buffer in memory, an optional 16-bit
// depth buffer. It holds the Direct3D object that made it and its back
// buffer; releasing the last of them frees all three.
#include "common/direct3d_device.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "common/counted.h"
#include "common/device_parameters.h"
#include "common/device_presenter.h"
#include "common/direct3d.h"
#include "common/memory_surface.h"
#include "common/seam_state.h"
#include "common/window_registry.h"

struct IDirect3DDevice9::State {
  IDirect3D9* direct3D;
  HWND window;
  IDirect3DSurface9* backBuffer;
  std::unique_ptr<uint16_t[]> depth;  // null without a depth buffer
  bool fullScreen;
  ULONG references = 1;
  // The value every depth word holds, or -1 once a clear of some rectangles
  // left them mixed. Nothing draws, so a clear of the whole buffer to the
  // value it already holds (every frame's) has no depth to write.
  int32_t uniformDepth = 0xFFFF;
};

HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow,
                                 DWORD behaviorFlags, D3DPRESENT_PARAMETERS* parameters,
                                 IDirect3DDevice9** device) {
  if (device == nullptr) return D3DERR_INVALIDCALL;
  *device = nullptr;
  if (parameters == nullptr) return D3DERR_INVALIDCALL;
  const HWND target = parameters->hDeviceWindow ? parameters->hDeviceWindow : focusWindow;
  WindowRecord* focus = LiveWindow(focusWindow);
  WindowRecord* window = LiveWindow(target);
  if (focus == nullptr || window == nullptr) return D3DERR_INVALIDCALL;
  int clientWidth = 0;
  int clientHeight = 0;
  ClientSize(*window, &clientWidth, &clientHeight);
  DeviceRequest request{};
  const HRESULT checked = CheckDeviceRequest(adapter, type, behaviorFlags, *parameters, clientWidth,
                                             clientHeight, &request);
  if (FAILED(checked)) return checked;
  if (SeamShouldFail(FailurePoint::CreateDevice)) return D3DERR_NOTAVAILABLE;

  IDirect3DSurface9* backBuffer = nullptr;
  const HRESULT made =
      CreateMemorySurface(request.width, request.height, request.format, 0, &backBuffer);
  if (FAILED(made)) return made == E_OUTOFMEMORY ? D3DERR_OUTOFVIDEOMEMORY : made;
  MakeBackBuffer(*backBuffer, request.lockable);

  // Short of memory, the depth buffer fails the device as the back buffer does.
  std::unique_ptr<uint16_t[]> depth;
  if (request.depthBuffer) {
    const std::size_t words = std::size_t{request.width} * request.height;
    depth.reset(new (std::nothrow) uint16_t[words]);
    if (depth == nullptr) {
      ReleaseHeldSurface(*backBuffer);
      return D3DERR_OUTOFVIDEOMEMORY;
    }
    std::fill(depth.get(), depth.get() + words, uint16_t{0xFFFF});
  }
  IDirect3DDevice9* created = Counted<IDirect3DDevice9>::Make(this, target, backBuffer,
                                                              std::move(depth), request.fullScreen);
  if (created == nullptr) {
    ReleaseHeldSurface(*backBuffer);
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  HoldDirect3D(*this);
  if (request.fullScreen) SetFullScreen(*window, true);
  // As the original, the parameters show what the device was made with.
  parameters->BackBufferWidth = request.width;
  parameters->BackBufferHeight = request.height;
  parameters->BackBufferFormat = request.format;
  if (parameters->BackBufferCount == 0) parameters->BackBufferCount = 1;
  *device = created;
  return D3D_OK;
}

IDirect3DDevice9::~IDirect3DDevice9() {
  if (WindowRecord* window = LiveWindow(state_->window)) {
    // The back buffer may be held longer than the device.
    BackBufferEnds(*window, *state_->backBuffer);
    if (state_->fullScreen) SetFullScreen(*window, false);
  }
  ReleaseHeldSurface(*state_->backBuffer);
  LetGoDirect3D(*state_->direct3D);
  delete state_;
}

HRESULT IDirect3DDevice9::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                                        IDirect3DSurface9** surface) {
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (swapChain != 0 || index != 0 || type != D3DBACKBUFFER_TYPE_MONO) return D3DERR_INVALIDCALL;
  if (SeamShouldFail(FailurePoint::GetBackBuffer)) return D3DERR_INVALIDCALL;
  state_->backBuffer->AddRef();
  *surface = state_->backBuffer;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                                float z, DWORD) {
  if ((count == 0) != (rects == nullptr)) return D3DERR_INVALIDCALL;
  if (flags == 0 || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER)) != 0) {
    return D3DERR_INVALIDCALL;  // no stencil buffer to clear
  }
  if ((flags & D3DCLEAR_ZBUFFER) && (state_->depth == nullptr || !(z >= 0.0f && z <= 1.0f))) {
    return D3DERR_INVALIDCALL;
  }
  IDirect3DSurface9& target = *state_->backBuffer;
  if (target.IsLocked()) return D3DERR_INVALIDCALL;
  const auto width = static_cast<LONG>(target.Width());
  const auto height = static_cast<LONG>(target.Height());
  const D3DRECT whole{0, 0, width, height};
  const uint16_t depth = static_cast<uint16_t>(std::lround(z * 65535.0f));
  const std::size_t wordsPerRow = static_cast<std::size_t>(target.Pitch()) / 4;
  const bool depthHeld = count == 0 && state_->uniformDepth == depth;
  const bool clearDepth = (flags & D3DCLEAR_ZBUFFER) != 0 && !depthHeld;
  if (count == 0 && (flags & D3DCLEAR_TARGET)) OverwriteSurface(target);
  for (DWORD i = 0; i < std::max<DWORD>(count, 1); ++i) {
    const D3DRECT& rect = count == 0 ? whole : rects[i];
    const LONG left = std::clamp(rect.x1, LONG{0}, width);
    const LONG right = std::clamp(rect.x2, LONG{0}, width);
    const LONG top = std::clamp(rect.y1, LONG{0}, height);
    const LONG bottom = std::clamp(rect.y2, LONG{0}, height);
    for (LONG y = top; y < bottom; ++y) {
      if (flags & D3DCLEAR_TARGET) {
        uint32_t* row = target.Pixels() + static_cast<std::size_t>(y) * wordsPerRow;
        std::fill(row + left, row + right, color);
      }
      if (clearDepth) {
        uint16_t* row = state_->depth.get() + static_cast<std::size_t>(y) * target.Width();
        std::fill(row + left, row + right, depth);
      }
    }
  }
  if (clearDepth) state_->uniformDepth = count == 0 || state_->uniformDepth == depth ? depth : -1;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::Present(const RECT* source, const RECT* destination, HWND overrideWindow,
                                  const RGNDATA* dirtyRegion) {
  // Only the whole back buffer into the device window is offered.
  if (source != nullptr || destination != nullptr || overrideWindow != nullptr ||
      dirtyRegion != nullptr) {
    return D3DERR_INVALIDCALL;
  }
  if (state_->backBuffer->IsLocked()) return D3DERR_INVALIDCALL;
  if (SeamShouldFail(FailurePoint::Present)) return D3DERR_INVALIDCALL;
  WindowRecord* window = LiveWindow(state_->window);
  if (window == nullptr) return D3DERR_INVALIDCALL;
  return PresentSurface(*window, *state_->backBuffer);
}

ULONG IDirect3DDevice9::AddRef() { return Counted<IDirect3DDevice9>::Hold(*this); }

ULONG IDirect3DDevice9::Release() {
  return Counted<IDirect3DDevice9>::Release(*this, "Release device");
}

void LetGoDevice(IDirect3DDevice9& device) { Counted<IDirect3DDevice9>::LetGo(device); }
