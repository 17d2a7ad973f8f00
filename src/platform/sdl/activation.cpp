// The application's activation follows the focus of its windows.
#include "sdl/activation.h"

#include "sdl/input_state.h"
#include "sdl/message_queue.h"
#include "sdl/window_record.h"

namespace {
HWND activeWindow = nullptr;
}

HWND ActiveWindow() { return LiveWindow(activeWindow) ? activeWindow : nullptr; }

void MoveActivation(HWND window, bool announce) {
  const HWND previous = ActiveWindow();
  activeWindow = window;
  if (previous == window) return;
  if (previous != nullptr) {
    ForgetHeldInput();
    UnacquireForegroundDevices();
  }
  // Between two windows of the application it stays active.
  if (!announce || (previous != nullptr && window != nullptr)) return;
  for (WindowRecord* record : LiveWindows()) {
    PostToQueue(record, WM_ACTIVATEAPP, window != nullptr ? TRUE : FALSE, 0);
  }
}
