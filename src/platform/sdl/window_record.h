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
class IDirect3DSurface9;

struct WindowRecord {
  const WindowClass* windowClass;
  SDL_Window* sdl;
  uint32_t sdlId;
  std::string title;
  DWORD style;
  WindowActivity activity;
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
};
