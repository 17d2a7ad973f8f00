// The platform layer's record behind a window handle.
#pragma once

#include <string>

#include "common/event_translation.h"
#include "common/window_class.h"
#include "platform/windows_types.h"

struct SDL_Window;
struct X11Frame;
struct X11SharedFrames;
struct WaylandPresenter;
struct wl_proxy;
class IDirect3DSurface9;

struct WindowRecord {
  const WindowClass* windowClass;
  SDL_Window* sdl;
  uint32_t sdlId;
  std::string title;
  DWORD style;
  WindowActivity activity;
  // The client area's size as asked for at creation.
  int width = 0;
  int height = 0;
  bool destroying = false;
  // The back buffer whose pixels live in the window surface or in the
  // shared images, if any.
  IDirect3DSurface9* frameInSurface = nullptr;
  // On X, where the screen takes the back buffer's pixels as they are: two
  // shared-memory images of the window's size.
  X11SharedFrames* x11Shared = nullptr;
  // On X where the server offers shared memory (beside the shared images,
  // for frames of another size than the window), or SDL offers no window
  // surface for the screen's pixels: frames converted into an X image.
  X11Frame* x11Frame = nullptr;
  // Its own buffers on Wayland; null elsewhere.
  WaylandPresenter* wayland = nullptr;
  // On Wayland: SDL's xdg_toplevel for it when last looked at, and whether
  // SDL was already made to build one after dropping it.
  wl_proxy* toplevel = nullptr;
  bool toplevelRemade = false;
  // On Wayland, while the window is the active one: the idle inhibitor on
  // its surface (a zwp_idle_inhibitor_v1).
  void* idleInhibitor = nullptr;
};
