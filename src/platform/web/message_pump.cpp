// The run loop's message calls. The browser delivers input, focus and
// animation frames only while the program is not running, so every
// PeekMessageA first gives it its turn: frames still follow each other back
// to back, with the page's events and paints in between.
#include "common/message_queue.h"
#include "common/window_registry.h"
#include "platform/windows_services.h"
#include "web/page.h"
#include "web/window_record.h"

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (message == nullptr) return FALSE;
  PageYield();
  return TakeQueuedMessage(message, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0)
             ? TRUE
             : FALSE;
}

BOOL WaitMessage() {
  while (!MessagesWaiting()) PageSleep();
  return TRUE;
}

BOOL TranslateMessage(const MSG* message) {
  // Character messages are not made: nothing in the program reads them.
  if (message == nullptr) return FALSE;
  const UINT kind = message->message;
  return kind == WM_KEYDOWN || kind == WM_KEYUP || kind == WM_SYSKEYDOWN || kind == WM_SYSKEYUP;
}

LRESULT DispatchMessageA(const MSG* message) {
  if (message == nullptr) return 0;
  WindowRecord* record = LiveWindow(message->hwnd);
  if (record == nullptr) return 0;
  return record->windowClass->procedure(message->hwnd, message->message, message->wParam,
                                        message->lParam);
}
