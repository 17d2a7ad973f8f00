// The run loop's message calls. The browser delivers input, focus and
// animation frames only while the program is not running, so every
// PeekMessageA first gives it its turn: frames still follow each other back
// to back, with the page's events and paints in between.
#include "common/message_queue.h"
#include "platform/windows_services.h"
#include "web/page.h"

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
