// The parts of the test seam that reach windows, the message queue and the
// mouse state.
#include <cstring>

#include "common/activation.h"
#include "common/input_state.h"
#include "common/message_queue.h"
#include "common/seam_state.h"
#include "common/window_record.h"
#include "common/window_registry.h"

void SeamPostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATEAPP) {
    // The window's own record follows, so that a later event of the window
    // system (a headless driver's "shown") does not undo the activation.
    if (WindowRecord* record = LiveWindow(window)) {
      record->activity.focused = wParam != 0;
      if (wParam != 0) {
        record->activity.shown = true;
        record->activity.minimized = false;
      }
    }
    MoveActivation(wParam != 0 ? window : nullptr, false);
  }
  PostToQueue(window, message, wParam, lParam);
}

std::string SeamWindowTitle(HWND window) {
  const WindowRecord* record = LiveWindow(window);
  return record ? record->title : std::string();
}

void SeamMoveMouse(LONG dx, LONG dy, LONG wheel, const BYTE (&buttons)[4], POINT cursor) {
  InputState& input = SharedInput();
  input.moveX += dx;
  input.moveY += dy;
  input.wheel += wheel;
  std::memcpy(input.buttons, buttons, sizeof input.buttons);
  SeamPlaceCursor(cursor);
  // Messages carry the cursor too, as after real movement.
  NoteCursor(cursor);
}
