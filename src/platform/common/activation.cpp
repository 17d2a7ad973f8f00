// The application's activation follows the focus of its windows.
#include "common/activation.h"

#include "common/input_state.h"
#include "common/message_queue.h"
#include "common/screen_hold.h"
#include "common/window_registry.h"
#include "platform/windows_services.h"

namespace {
HWND activeWindow = nullptr;
uint32_t focusLosses = 0;
// X hands out the focus only some time after the window is shown; an error
// box shown meanwhile still needs its owner.
HWND foregroundWindow = nullptr;
}  // namespace

HWND ActiveWindow() { return LiveWindow(activeWindow) ? activeWindow : nullptr; }

HWND ForegroundWindow() { return LiveWindow(foregroundWindow) ? foregroundWindow : nullptr; }

void BringForward(HWND window) { foregroundWindow = window; }

void MoveActivation(HWND window, bool announce) {
  const HWND previous = ActiveWindow();
  activeWindow = window;
  foregroundWindow = window;
  if (previous == window) return;
  if (previous != nullptr) HoldScreenOn(*previous, false);
  if (window != nullptr) HoldScreenOn(*window, true);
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

void TakeActivityChange(HWND window, WindowActivity& activity, WindowChange change) {
  const bool wasActive = activity.Active();
  activity = ApplyWindowChange(activity, change);
  const bool isActive = activity.Active();
  if (isActive && !wasActive) MoveActivation(window, true);
  if (!isActive && ActiveWindow() == window) MoveActivation(nullptr, true);
}

HWND GetForegroundWindow() { return ForegroundWindow(); }

void LeaveDestroyedWindow(HWND window) {
  if (ActiveWindow() == window) {
    MoveActivation(nullptr, true);
    SendMessageA(window, WM_ACTIVATEAPP, FALSE, 0);
  }
  if (ForegroundWindow() == window) BringForward(nullptr);
}
