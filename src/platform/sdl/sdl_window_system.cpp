// SDL windows, their events, frames through the way each window chose, the
// cursor and the screen saver.
#include "sdl/sdl_window_system.h"

#include <SDL.h>

#include "common/seam_state.h"
#include "sdl/cursor_position.h"
#include "sdl/event_intake.h"
#include "sdl/frame_in_surface.h"
#include "sdl/window_presenter.h"
#include "sdl/window_record.h"
#include "x11/pointer.h"
#include "x11/request_time.h"
#include "x11/screen_saver.h"
#include "x11/window_icon.h"
#include "x11/window_mapping.h"

namespace {

class SdlWindowSystem final : public WindowSystem {
 public:
  bool MakeWindow(WindowRecord& window, std::string* why) override {
    // The frame is the window manager's and goes around the SDL window: the
    // outer size is the client area's. The pop-up style has no frame.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (window.style & WS_POPUP) flags |= SDL_WINDOW_BORDERLESS;
    window.sdl = SDL_CreateWindow(window.title.c_str(), window.left, window.top, window.width,
                                  window.height, flags);
    if (window.sdl == nullptr) {
      *why = SDL_GetError();
      return false;
    }
    window.sdlId = SDL_GetWindowID(window.sdl);
    if (window.windowClass->icon != nullptr) SetX11WindowIcon(window.sdl);
    if (PrepareFrames(window, why)) return true;
    SDL_DestroyWindow(window.sdl);
    window.sdl = nullptr;
    return false;
  }

  void DropWindow(WindowRecord& window) override {
    DropFrames(window);
    SDL_DestroyWindow(window.sdl);
  }

  bool Shown(const WindowRecord& window) override {
    return (SDL_GetWindowFlags(window.sdl) & SDL_WINDOW_SHOWN) != 0;
  }

  bool Show(WindowRecord& window) override {
    if (!Shown(window) && !MapWindowOnX(window.sdl)) return false;
    SDL_ShowWindow(window.sdl);
    // The window manager activates on request; without one, the focus is
    // taken directly.
    if (AskServerTimeOnX(window.sdl)) SDL_PumpEvents();
    SDL_RaiseWindow(window.sdl);
    SDL_SetWindowInputFocus(window.sdl);
    return true;
  }

  void Hide(WindowRecord& window) override { SDL_HideWindow(window.sdl); }

  void Retitle(WindowRecord& window) override {
    SDL_SetWindowTitle(window.sdl, window.title.c_str());
  }

  HRESULT Present(WindowRecord& window, IDirect3DSurface9& surface) override {
    return PresentInWindow(window, surface);
  }

  void Paint(WindowRecord& window, uint32_t color) override { PaintClientArea(window, color); }

  void BackBufferEnds(WindowRecord& window, IDirect3DSurface9& backBuffer) override {
    // Only presenting put it in the window surface.
    if (window.frameInSurface == &backBuffer) TakeFrameOutOfSurface(window);
  }

  void ClientSize(WindowRecord& window, int* width, int* height) override {
    SDL_GetWindowSize(window.sdl, width, height);
    *width /= window.scale;
    *height /= window.scale;
  }

  void SetFullScreen(WindowRecord& window, bool fullScreen) override {
    SDL_SetWindowFullscreen(window.sdl, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }

  // SDL by itself holds the screen saver off for as long as its video runs;
  // it is told not to (sdl/video_system.cpp), and the active window holds
  // it off instead.
  void HoldScreenOn(WindowRecord& window, bool hold) override {
    if (hold) {
      SDL_DisableScreenSaver();
    } else {
      SDL_EnableScreenSaver();
      LetX11ScreenSaverRun(window.sdl);
    }
  }

  void TakeInEvents() override { TakeInSdlEvents(); }

  void WaitForEvents(int timeoutMs) override { WaitForSdlEvents(timeoutMs); }

  bool CursorPosition(POINT* point) override {
    *point = SdlCursorPosition();
    return true;
  }
};

}  // namespace

std::unique_ptr<WindowSystem> MakeSdlWindowSystem() { return std::make_unique<SdlWindowSystem>(); }
