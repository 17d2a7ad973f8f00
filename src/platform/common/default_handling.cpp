// The default handling of messages and the keyboard focus, the same for every
// backend; what each window system does about them is the backend's.
#include "common/default_handling.h"

#include "common/window_registry.h"
#include "platform/windows_services.h"

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRecord* record = LiveWindow(window);
  if (record == nullptr) return 0;
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SETTEXT:
      RetitleWindow(*record, reinterpret_cast<const char*>(lParam));
      return TRUE;
    case WM_SYSCOMMAND:
      // The low four bits are the system's own.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4) CloseOnAltF4(window);
      return 0;
    default:
      return 0;
  }
}

HWND SetFocus(HWND window) {
  WindowRecord* record = LiveWindow(window);
  if (window != nullptr && record == nullptr) return nullptr;
  const HWND previous = FocusedWindow();
  FocusWindow(window);
  if (record != nullptr) TakeKeyboardFocus(*record);
  return previous;
}
