// The 3D device services the program calls: the Direct3D object, the device
// with its one lockable back buffer, and the surface the frame is written
// into. Results are HRESULTs (negative means failure). Interfaces are plain
// classes with a reference count; Release gives up one reference and frees the
// object with the last one.
//
// What this layer offers (the device and surfaces in platform/common/,
// presenting in the window systems' folders x11/ and wayland/):
//  [x] Direct3DCreate9, CreateDevice on the default adapter's HAL device, with
//      the presentation parameters checked as the original checks them
//  [x] one back buffer (GetBackBuffer), Clear of target and 16-bit depth,
//      Present of the whole back buffer into the whole client area
//  [x] whole-surface LockRect/UnlockRect
//  [x] CreateMemorySurface, this layer's own: a surface for composing frames
//      without a window (tests, benchmarks, the snapshot tool)
// Where it differs from the original desktop, and why:
//  - The back buffer lives in memory and the device draws nothing itself: the
//    program writes every pixel through LockRect.
//  - Presenting goes through X11 shared memory and never waits for the
//    vertical retrace. While the client area has the back buffer's size and
//    the screen its pixel layout, the back buffer lives in one of two
//    shared-memory images of the window: presenting puts it and moves the
//    back buffer to the other image, and the X server copies the frame out
//    while the next one is composed; the back buffer's values follow it only
//    if something reads them before the next Clear overwrites them. The
//    images' memory is handed to the server as a memfd where it takes one,
//    else is a System V segment the server is seen to draw from (a server in
//    another IPC namespace would attach another process's segment by the
//    same id). Otherwise, and where the server's shared memory cannot be
//    shown to be ours, the frame is put through the X connection, scaled by
//    nearest pixel when the client area differs from it; so it is on a
//    server without shared memory or a screen of 15 or 16 bits.
//  - A screen of another pixel layout, 30-bit colour (ten bits a channel)
//    for one, gets each frame converted into an X image of its own layout;
//    a screen no frame can be shown on (256 colours) makes window creation
//    fail.
//  - On Wayland presenting copies
//    the back buffer into the one of two shared-memory buffers of our own
//    that the compositor has released, and commits it to the window's
//    surface.
//  - A 16-bit back buffer (D3DFMT_R5G6B5) is refused with D3DERR_NOTAVAILABLE:
//    frames are written as 32-bit words and would overrun it.
//  - There is no reference rasteriser: D3DDEVTYPE_REF and D3DDEVTYPE_SW give
//    D3DERR_NOTAVAILABLE, as on a machine without one; multisampling likewise.
//  - Full screen is a full-screen window at the desktop's own mode.
// In a browser page (platform/web/): Direct3DCreate9 fails where the canvas
// gives no 2D context; Present marks the back buffer as the newest frame and
// the page copies it into the canvas at its next animation frame (the
// program gives the browser its turns only between frames, so the back
// buffer then holds a whole frame); full screen is not offered (the page
// stays as it is).
#pragma once

#include <cstddef>

#include "platform/windows_types.h"

inline constexpr UINT D3D_SDK_VERSION = 32;
inline constexpr UINT D3DADAPTER_DEFAULT = 0;

enum D3DFORMAT : uint32_t {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_A8R8G8B8 = 21,
  D3DFMT_X8R8G8B8 = 22,
  D3DFMT_R5G6B5 = 23,
  D3DFMT_D16 = 80,
};

enum D3DDEVTYPE : uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3 };
enum D3DMULTISAMPLE_TYPE : uint32_t { D3DMULTISAMPLE_NONE = 0 };
enum D3DSWAPEFFECT : uint32_t {
  D3DSWAPEFFECT_DISCARD = 1,
  D3DSWAPEFFECT_FLIP = 2,
  D3DSWAPEFFECT_COPY = 3
};
enum D3DBACKBUFFER_TYPE : uint32_t { D3DBACKBUFFER_TYPE_MONO = 0 };

inline constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x00000020;
inline constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x00000040;
inline constexpr DWORD D3DCREATE_MIXED_VERTEXPROCESSING = 0x00000080;
inline constexpr DWORD D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x00000001;
inline constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0x00000000;
inline constexpr UINT D3DPRESENT_INTERVAL_ONE = 0x00000001;
inline constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;
inline constexpr DWORD D3DCLEAR_TARGET = 0x00000001;
inline constexpr DWORD D3DCLEAR_ZBUFFER = 0x00000002;

inline constexpr HRESULT D3D_OK = S_OK;
inline constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
inline constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
inline constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);

using D3DCOLOR = DWORD;

struct D3DLOCKED_RECT {
  INT Pitch;    // bytes from the start of one row to the start of the next
  void* pBits;  // the top-left pixel
};

struct D3DRECT {
  LONG x1;
  LONG y1;
  LONG x2;
  LONG y2;
};

struct RGNDATA;

struct D3DPRESENT_PARAMETERS {
  UINT BackBufferWidth;
  UINT BackBufferHeight;
  D3DFORMAT BackBufferFormat;
  UINT BackBufferCount;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  DWORD MultiSampleQuality;
  D3DSWAPEFFECT SwapEffect;
  HWND hDeviceWindow;
  BOOL Windowed;
  BOOL EnableAutoDepthStencil;
  D3DFORMAT AutoDepthStencilFormat;
  DWORD Flags;
  UINT FullScreen_RefreshRateInHz;
  UINT PresentationInterval;
};

class IDirect3DDevice9;
class ID3DXFont;

// A surface of 32-bit pixels in memory, rows `pitch` bytes apart.
class IDirect3DSurface9 {
 public:
  // Frame composition: locks the whole surface (rect null, flags 0) for
  // writing and fills `locked` with its pitch and top-left pixel. Fails with
  // D3DERR_INVALIDCALL while already locked, for a rectangle or other flags,
  // or for a null `locked`. A back buffer's pixels may be elsewhere from one
  // lock to the next (presenting moves them into the window); `pBits` holds
  // until UnlockRect as long as the window is not painted, resized or
  // destroyed in between, which the frame composition never does.
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  // Frame composition: ends the lock. D3DERR_INVALIDCALL when not locked.
  HRESULT UnlockRect();
  ULONG AddRef();
  // Exit: gives up one reference; the last one frees the surface.
  ULONG Release();

  // For tests and the platform layer itself: the surface's geometry and memory.
  UINT Width() const;
  UINT Height() const;
  INT Pitch() const;
  D3DFORMAT Format() const;
  bool IsLocked() const;
  uint32_t* Pixels();
  const uint32_t* Pixels() const;

  // What lies behind each interface is the platform layer's own: complete
  // only inside it.
  struct State;

 private:
  IDirect3DSurface9() = default;
  ~IDirect3DSurface9();
  State* state_ = nullptr;
  template <class>
  friend struct Counted;  // the layer's reference counting
};

// A memory surface of width x height pixels in D3DFMT_A8R8G8B8 or
// D3DFMT_X8R8G8B8, rows `pitch` bytes apart (0: width x 4; otherwise a
// multiple of 4 of at least width x 4). All pixels start at zero. The new
// surface holds one reference for the caller.
HRESULT CreateMemorySurface(UINT width, UINT height, D3DFORMAT format, INT pitch,
                            IDirect3DSurface9** surface);

// The device: one window, one back buffer.
class IDirect3DDevice9 {
 public:
  // Graphics set-up: back buffer 0 of swap chain 0, with one more reference
  // for the caller. Other indices fail and leave *surface null.
  HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                        IDirect3DSurface9** surface);
  // Run loop: with no rectangles, fills the whole back buffer with `color`
  // (D3DCLEAR_TARGET) and the depth buffer with z (D3DCLEAR_ZBUFFER).
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                DWORD stencil);
  // Run loop: with four nulls, shows the whole back buffer in the whole client
  // area of the device window without waiting for the vertical retrace, and
  // leaves the back buffer unchanged. Fails while the back buffer is locked.
  HRESULT Present(const RECT* source, const RECT* destination, HWND overrideWindow,
                  const RGNDATA* dirtyRegion);
  ULONG AddRef();
  ULONG Release();

  struct State;

 private:
  IDirect3DDevice9() = default;
  ~IDirect3DDevice9();
  State* state_ = nullptr;
  template <class>
  friend struct Counted;  // the layer's reference counting
};

// The Direct3D object: makes devices.
class IDirect3D9 {
 public:
  // Graphics set-up: a device for focusWindow with the given presentation
  // parameters. Checks them as the original does and returns a negative
  // HRESULT, leaving *device null, for anything it cannot honour.
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device);
  ULONG AddRef();
  ULONG Release();

  struct State;

 private:
  IDirect3D9() = default;
  ~IDirect3D9();
  State* state_ = nullptr;
  template <class>
  friend struct Counted;  // the layer's reference counting
};

// Graphics set-up: the Direct3D object, or null for another SDK version or
// when the video system cannot start.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);
