// The desktop's window system behind one interface, with one
// implementation per way: X's (x11/), Wayland's (wayland/), and the one
// without a screen (common/headless_window_system.cpp). The video system chooses one when it
// starts, by the user's choice of display (docs/platform.md), and the desktop's windows, message
// calls, device output, cursor and screen hold go through it alone; nothing else asks which way it
// is.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/direct3d9.h"
#include "platform/windows_types.h"

struct WindowRecord;

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // CreateWindowExA, once the request is checked: the window system's
  // window for `window`, hidden, its client area window.width x
  // window.height (in the units the program sees), titled window.title,
  // without a frame for the pop-up style, with its way of presenting. False,
  // having made nothing, with the reason in *why.
  virtual bool MakeWindow(WindowRecord& window, std::string* why) = 0;
  // DestroyWindow and process exit: the window system's window goes.
  virtual void DropWindow(WindowRecord& window) = 0;

  // ShowWindow: whether the window is shown now.
  virtual bool Shown(const WindowRecord& window) = 0;
  // ShowWindow: the window is shown with the last picture presented
  // (opaque black before the first) and asks for the keyboard focus; false
  // when it could not be shown.
  virtual bool Show(WindowRecord& window) = 0;
  virtual void Hide(WindowRecord& window) = 0;
  // WM_SETTEXT: window.title is the window's title from now on.
  virtual void Retitle(WindowRecord& window) = 0;

  // What the device needs (common/device_presenter.h), for a live window.
  virtual HRESULT Present(WindowRecord& window, IDirect3DSurface9& surface) = 0;
  // UpdateWindow on a shown window: one colour (0xAARRGGBB) over the client
  // area.
  virtual void Paint(WindowRecord& window, uint32_t color) = 0;
  virtual void BackBufferEnds(WindowRecord& window, IDirect3DSurface9& backBuffer) = 0;
  virtual void ClientSize(WindowRecord& window, int* width, int* height) = 0;
  virtual void SetFullScreen(WindowRecord& window, bool fullScreen) = 0;
  // The activation (common/screen_hold.h).
  virtual void HoldScreenOn(WindowRecord& window, bool hold) = 0;

  // The message calls and device reads: everything the window system has
  // delivered so far, taken in without waiting (common/pending_events.h).
  virtual void TakeInEvents() = 0;
  // WaitMessage: sleeps until the window system delivers something or
  // timeoutMs pass, then takes in everything delivered.
  virtual void WaitForEvents(int timeoutMs) = 0;
  // GetCursorPos: the pointer's position on the screen in the program's
  // pixels; false when the window system tells none.
  virtual bool CursorPosition(POINT* point) = 0;
  // Error boxes: the X window a box over `window` names as its owner; 0
  // where boxes have no such owner.
  virtual unsigned long BoxOwner(const WindowRecord& window) = 0;
};

// The video system's start, each for its way: the window system connected,
// or null with the reason in *why (*refused: the display was reached but
// cannot serve the window, so that no box could be answered there).
std::unique_ptr<WindowSystem> StartX11WindowSystem(std::string* why);
std::unique_ptr<WindowSystem> StartWaylandWindowSystem(std::string* why, bool* refused);
std::unique_ptr<WindowSystem> MakeHeadlessWindowSystem();

// The error box on X (x11/message_box_window.cpp), which needs no window
// system running: whether DISPLAY can be opened at all, and, in the child
// process that shows it, the box on its own connection over `owner` (when
// not 0) until it is dismissed; false when it could not be shown.
bool X11DisplayReachable();
bool ShowX11MessageBox(const std::string& caption, const std::string& text, unsigned long owner);

// The video system's start and stop: the window system from now on (null:
// none).
void UseWindowSystem(WindowSystem* system);
// Every call that reaches the window system: the one in use, or null while
// the video system is not running.
WindowSystem* RunningWindowSystem();
