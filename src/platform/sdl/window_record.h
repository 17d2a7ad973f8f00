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
  SDL_Window* sdl = nullptr;
  uint32_t sdlId = 0;
  // The back buffer whose pixels live in the window surface or in the
  // shared images, if any.
  IDirect3DSurface9* frameInSurface = nullptr;
  // Device pixels to a program pixel each way on a high-density X desktop:
  // the client area is this many times the size the program sees.
  int scale = 1;
  // The one way the window's frames reach the screen, chosen when they are
  // prepared.
  std::unique_ptr<FramePresenter> presenter = nullptr;
};
