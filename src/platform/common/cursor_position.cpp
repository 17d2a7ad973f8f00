// The cursor position, asked of the window system in use.
#include "common/seam_state.h"
#include "common/window_system.h"
#include "platform/windows_services.h"

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  if (SeamPlacedCursor(point)) return TRUE;
  *point = {0, 0};
  WindowSystem* system = RunningWindowSystem();
  return system != nullptr && system->CursorPosition(point) ? TRUE : FALSE;
}
