// The cursor position, from SDL's global mouse state.
#include <SDL.h>

#include "common/seam_state.h"
#include "platform/windows_services.h"
#include "sdl/video_system.h"

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  if (SeamPlacedCursor(point)) return TRUE;
  *point = {0, 0};
  if (!VideoRunning()) return FALSE;
  int x = 0;
  int y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  *point = {x, y};
  return TRUE;
}
