// The platform layer's records behind window handles, and the registry of
// live windows. Handles are checked against the registry, so a handle of a
// destroyed window is recognised as such instead of being followed.
#pragma once

#include <string>
#include <vector>

#include "common/event_translation.h"
#include "platform/windows_types.h"

struct SDL_Window;
class IDirect3DSurface9;

struct GdiObjectRecord {
  uint32_t color;  // 0xAARRGGBB of a brush
};

struct WindowClass {
  std::string name;
  WNDPROC procedure;
  HBRUSH background;
};

struct WindowRecord {
  const WindowClass* windowClass;
  SDL_Window* sdl;
  uint32_t sdlId;
  std::string title;
  DWORD style;
  WindowActivity activity;
  bool destroying = false;
  // The back buffer whose pixels are the window surface's own, if any.
  IDirect3DSurface9* frameInSurface = nullptr;
};

const WindowClass* FindWindowClass(const char* name);

// Null for a null handle and for one that is not a live window.
WindowRecord* LiveWindow(HWND window);
WindowRecord* WindowOfSdlId(uint32_t id);
const std::vector<WindowRecord*>& LiveWindows();
// The oldest live window: the one a close request from outside goes to.
HWND MainWindow();

// At process exit: every remaining window goes without messages, as the
// system takes the windows of an ending process.
void DiscardAllWindows();
