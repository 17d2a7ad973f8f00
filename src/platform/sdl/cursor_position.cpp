// The cursor position, asked of the window system in use.
#include "sdl/cursor_position.h"

#include <SDL.h>

#include "common/seam_state.h"
#include "common/window_system.h"
#include "platform/windows_services.h"

POINT SdlCursorPosition() {
  int x = 0;
  int y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  return {x, y};
}

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  if (SeamPlacedCursor(point)) return TRUE;
  *point = {0, 0};
  WindowSystem* system = RunningWindowSystem();
  return system != nullptr && system->CursorPosition(point) ? TRUE : FALSE;
}
