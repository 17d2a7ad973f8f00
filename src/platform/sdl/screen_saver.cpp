// Holding the screen saver off for the active window.
#include "sdl/screen_saver.h"

#include <SDL.h>

#include "sdl/frame_presenter.h"
#include "sdl/window_record.h"
#include "x11/screen_saver.h"

// Switches SDL's screen saver setting through the window's presenter; letting go also calls
// LetX11ScreenSaverRun, and a window without a presenter changes nothing.
void FramePresenter::HoldScreenOn(WindowRecord& window, bool hold) {
  if (hold) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
    LetX11ScreenSaverRun(window.sdl);
  }
}

void HoldScreenOn(WindowRecord& window, bool hold) {
  if (window.presenter != nullptr) window.presenter->HoldScreenOn(window, hold);
}
