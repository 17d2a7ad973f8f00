// The cursor position, as the page's last mouse event over the canvas left it
// (a page learns nothing of the pointer elsewhere).
#include "common/message_queue.h"
#include "common/seam_state.h"
#include "platform/windows_services.h"

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  if (SeamPlacedCursor(point)) return TRUE;
  *point = NotedCursor();
  return TRUE;
}
