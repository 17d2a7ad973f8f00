// Holding the screen saver off for the active window.
#include "sdl/screen_saver.h"

#include <SDL.h>

#include "sdl/frame_presenter.h"
#include "sdl/window_record.h"

void FramePresenter::HoldScreenOn(WindowRecord&, bool hold) {
  if (hold) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

void HoldScreenOn(WindowRecord& window, bool hold) {
  if (window.presenter != nullptr) window.presenter->HoldScreenOn(window, hold);
}
