// The platform layer's record behind a window handle.
#pragma once

#include <memory>
#include <string>

#include "common/event_translation.h"
#include "common/window_class.h"
#include "platform/windows_types.h"
#include "sdl/frame_presenter.h"

struct SDL_Window;
class IDirect3DSurface9;

// The part up to `destroying` is the window's own, whatever the window
// system; the rest is the SDL window system's.
struct WindowRecord {
  const WindowClass* windowClass;
  std::string title;
  DWORD style;
  WindowActivity activity;
  // The place and the client area's size as asked for at creation.
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool destroying = false;
  // The X window, on the X window system (0 elsewhere): the error boxes'
  // owner, and what X errors and events about the program's windows name.
  unsigned long xWindow = 0;
  SDL_Window* sdl = nullptr;
  uint32_t sdlId = 0;
  // The back buffer whose pixels live in the window surface or in the
  // shared images, if any.
  IDirect3DSurface9* frameInSurface = nullptr;
  // The one way the window's frames reach the screen, chosen when they are
  // prepared.
  std::unique_ptr<FramePresenter> presenter = nullptr;
};
