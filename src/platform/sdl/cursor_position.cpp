// The cursor position: on X asked of the server, elsewhere SDL's global mouse
// state; in the program's pixels on a high-density X desktop.
#include "sdl/cursor_position.h"

#include <SDL.h>

#include "common/seam_state.h"
#include "common/window_registry.h"
#include "common/window_system.h"
#include "platform/windows_services.h"
#include "sdl/window_record.h"
#include "x11/pointer.h"

namespace {

// Rounded towards minus infinity: left of or above the corner the first
// `scale` device pixels are the program's pixel -1, as on the other side
// the first ones are its pixel 0.
LONG Shrunk(LONG offset, int scale) {
  const LONG quotient = offset / scale;
  return quotient * scale > offset ? quotient - 1 : quotient;
}

}  // namespace

POINT ProgramCursor(const WindowRecord& window, POINT screen) {
  if (window.scale == 1) return screen;
  int left = 0;
  int top = 0;
  SDL_GetWindowPosition(window.sdl, &left, &top);
  return {left + Shrunk(screen.x - left, window.scale), top + Shrunk(screen.y - top, window.scale)};
}

POINT SdlCursorPosition() {
  // The scale is the desktop's, the same for every window: the oldest one's.
  const WindowRecord* window = LiveWindow(MainWindow());
  int x = 0;
  int y = 0;
  if (window == nullptr || !X11PointerOnScreen(window->sdl, &x, &y)) {
    SDL_GetGlobalMouseState(&x, &y);
  }
  POINT point{x, y};
  if (window != nullptr) point = ProgramCursor(*window, point);
  return point;
}

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  if (SeamPlacedCursor(point)) return TRUE;
  *point = {0, 0};
  WindowSystem* system = RunningWindowSystem();
  return system != nullptr && system->CursorPosition(point) ? TRUE : FALSE;
}
