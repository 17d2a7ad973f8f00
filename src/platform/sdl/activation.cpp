// The application's activation follows the focus of its windows.
#include "sdl/activation.h"

#include "sdl/input_state.h"
#include "sdl/message_queue.h"
#include "sdl/window_registry.h"

namespace {
HWND activeWindow = nullptr;
uint32_t focusLosses = 0;
}  // namespace

HWND ActiveWindow() { return LiveWindow(activeWindow) ? activeWindow : nullptr; }

void MoveActivation(HWND window, bool announce) {
  const HWND previous = ActiveWindow();
  activeWindow = window;
  if (previous == window) return;
  if (previous != nullptr) {
    ForgetHeldInput();
    ++focusLosses;
  }
  // Between two windows of the application it stays active.
  if (!announce || (previous != nullptr && window != nullptr)) return;
  for (WindowRecord* record : LiveWindows()) {
    PostToQueue(record, WM_ACTIVATEAPP, window != nullptr ? TRUE : FALSE, 0);
  }
}

uint32_t FocusLosses() { return focusLosses; }
