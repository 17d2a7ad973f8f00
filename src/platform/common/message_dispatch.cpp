// Handing messages to the procedure of their window's class, the same for
// every backend.
#include "common/window_procedure.h"
#include "platform/windows_services.h"

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC procedure = WindowProcedure(window);
  return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

BOOL TranslateMessage(const MSG* message) {
  // Character messages are not made: nothing in the program reads them.
  if (message == nullptr) return FALSE;
  const UINT kind = message->message;
  return kind == WM_KEYDOWN || kind == WM_KEYUP || kind == WM_SYSKEYDOWN || kind == WM_SYSKEYUP;
}

LRESULT DispatchMessageA(const MSG* message) {
  if (message == nullptr) return 0;
  const WNDPROC procedure = WindowProcedure(message->hwnd);
  return procedure != nullptr
             ? procedure(message->hwnd, message->message, message->wParam, message->lParam)
             : 0;
}
