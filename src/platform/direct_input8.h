// The input services the program calls: the input object and the system
// keyboard and mouse devices, read on demand. Results are HRESULTs.
//
// What this layer offers (in platform/common/, fed by the window systems):
//  [x] DirectInput8Create for version 0x0800, the system keyboard and mouse
//  [x] the predefined formats c_dfDIKeyboard and c_dfDIMouse, checked
//  [x] cooperative levels, checked as the original checks them
//  [x] Acquire, Unacquire, Poll and GetDeviceState
// Where it differs from the original desktop, and why:
//  - Keyboard and mouse state comes from the application's own window events,
//    not from the devices: keys and buttons are seen only while a window of
//    the application has the focus, and count as released when it loses it.
//  - Exclusive levels are accepted and take nothing from other applications;
//    DISCL_NOWINKEY is accepted and changes nothing.
//  - A foreground device loses its acquisition whenever the focus leaves a
//    window of the application (reads then fail until Acquire succeeds again).
//  - The wheel moves 120 per notch in lZ, as on the original.
// In a browser page (platform/web/) the state comes from the canvas's own
// key and mouse events, so keys and buttons are seen only while the canvas
// has the focus, and mouse movement only over it.
#pragma once

#include "platform/windows_types.h"

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
using REFGUID = const GUID&;
using REFIID = const GUID&;

// Identifiers of the input object's interface and of the two system devices.
extern const GUID IID_IDirectInput8A;
extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;

// The predefined data formats: 256 key bytes for the keyboard, DIMOUSESTATE
// (16 bytes, relative axes) for the mouse.
struct DIDATAFORMAT {
  DWORD dwDataSize;  // bytes of state one read delivers
};
extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIMouse;

struct DIMOUSESTATE {
  LONG lX;  // movement since the previous read
  LONG lY;
  LONG lZ;             // wheel
  BYTE rgbButtons[4];  // 0x80 while held
};

inline constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

inline constexpr DWORD DISCL_EXCLUSIVE = 0x00000001;
inline constexpr DWORD DISCL_NONEXCLUSIVE = 0x00000002;
inline constexpr DWORD DISCL_FOREGROUND = 0x00000004;
inline constexpr DWORD DISCL_BACKGROUND = 0x00000008;
inline constexpr DWORD DISCL_NOWINKEY = 0x00000010;

inline constexpr HRESULT DI_OK = S_OK;
inline constexpr HRESULT DI_NOEFFECT = 1;  // success: nothing to do
inline constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
inline constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
inline constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
inline constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);
inline constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT DIERR_ACQUIRED = static_cast<HRESULT>(0x800700AAu);
inline constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047Eu);

// Keyboard state indices (the PC scan code set); a held key reads 0x80.
inline constexpr int DIK_ESCAPE = 0x01;
inline constexpr int DIK_1 = 0x02;
inline constexpr int DIK_2 = 0x03;
inline constexpr int DIK_3 = 0x04;
inline constexpr int DIK_4 = 0x05;
inline constexpr int DIK_5 = 0x06;
inline constexpr int DIK_9 = 0x0A;
inline constexpr int DIK_0 = 0x0B;
inline constexpr int DIK_RETURN = 0x1C;
inline constexpr int DIK_A = 0x1E;
inline constexpr int DIK_SPACE = 0x39;
inline constexpr int DIK_NUMPADENTER = 0x9C;

// A keyboard or mouse device. Acquisition on demand: reads fail until the
// device is acquired, and a foreground device loses its acquisition when the
// window loses the focus.
class IDirectInputDevice8A {
 public:
  // Input set-up: the layout of what GetDeviceState delivers.
  HRESULT SetDataFormat(const DIDATAFORMAT* format);
  // Input set-up: exactly one of exclusive/non-exclusive and one of
  // foreground/background, DISCL_NOWINKEY allowed; anything else is refused.
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  // Polling: succeeds only with a data format set and, for a foreground
  // device, only while its window has the focus.
  HRESULT Acquire();
  HRESULT Unacquire();
  HRESULT Poll();
  // Polling: the current state in the device's data format. Fails while not
  // acquired or when size does not match the format.
  HRESULT GetDeviceState(DWORD size, void* data);
  ULONG AddRef();
  ULONG Release();

  // What lies behind each interface is the platform layer's own: complete
  // only inside it.
  struct State;

 private:
  IDirectInputDevice8A() = default;
  ~IDirectInputDevice8A();
  State* state_ = nullptr;
  template <class>
  friend struct Counted;  // the layer's reference counting
};

// The input object: makes the system keyboard and mouse devices.
class IDirectInput8A {
 public:
  // Input set-up: the device for GUID_SysKeyboard or GUID_SysMouse in
  // *device; on failure *device stays null.
  HRESULT CreateDevice(REFGUID device, IDirectInputDevice8A** created, void* outer);
  ULONG AddRef();
  ULONG Release();

  struct State;

 private:
  IDirectInput8A() = default;
  ~IDirectInput8A();
  State* state_ = nullptr;
  template <class>
  friend struct Counted;  // the layer's reference counting
};

// Input set-up: the input object for version 0x0800 and IID_IDirectInput8A in
// *created (an IDirectInput8A*); on failure it stays null.
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID interfaceId, void** created,
                           void* outer);
