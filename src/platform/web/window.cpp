// The window: the page's canvas, its text the document's title. A page has
// one canvas, so there is at most one window.
#include "common/activation.h"
#include "common/default_handling.h"
#include "common/message_queue.h"
#include "common/window_class.h"
#include "common/window_registry.h"
#include "common/window_request.h"
#include "platform/windows_services.h"
#include "web/event_intake.h"
#include "web/page.h"
#include "web/window_record.h"

// Keeps one heap-allocated WindowRecord behind the window handle, which is the record's own
// pointer. CreateWindowExA registers it and directs the page's events to it; ShowWindow,
// UpdateWindow and DestroyWindow look the handle up and return FALSE when it is not live.
// DestroyWindow undoes the set-up and frees the record.
HWND CreateWindowExA(DWORD, const char* className, const char* windowName, DWORD, int, int,
                     int width, int height, HWND, HMENU, HINSTANCE, void*) {
  const WindowRequest request = CheckWindowRequest(className, width, height);
  // Checked before PageMakeCanvas, which resizes the canvas and so clears it: a refused second
  // window leaves the first one's picture alone.
  if (request.windowClass == nullptr || !LiveWindows().empty()) return nullptr;
  if (!PageMakeCanvas(width, height)) return nullptr;
  auto* record = new WindowRecord{request.windowClass, windowName ? windowName : "", {}};
  RegisterWindow(record);
  PageSetTitle(record->title.c_str());
  TakePageEventsFor(record);
  return record;
}

BOOL ShowWindow(HWND window, int command) {
  WindowRecord* record = LiveWindow(window);
  if (record == nullptr) return FALSE;
  // Read before TakeWindowChange alters it; the result is the earlier visibility, not success.
  const BOOL wasVisible = record->activity.shown ? TRUE : FALSE;
  if (command == SW_HIDE) {
    TakeWindowChange(*record, WindowChange::Hidden);
    return wasVisible;
  }
  BringForward(window);
  TakeWindowChange(*record, WindowChange::Shown);
  return wasVisible;
}

BOOL UpdateWindow(HWND window) {
  WindowRecord* record = LiveWindow(window);
  if (record == nullptr) return FALSE;
  const HBRUSH brush = record->windowClass->background;
  // A hidden window or a null brush paints nothing, yet the call succeeds.
  if (brush != nullptr && record->activity.shown) PageFill(brush->color);
  return TRUE;
}

BOOL DestroyWindow(HWND window) {
  WindowRecord* record = LiveWindow(window);
  if (record == nullptr || record->destroying) return FALSE;
  // Set before WM_DESTROY is sent, so a nested DestroyWindow from the procedure returns FALSE
  // instead of deleting the record twice.
  record->destroying = true;
  LeaveDestroyedWindow(window);
  SendMessageA(window, WM_DESTROY, 0, 0);
  StopPageEvents();
  UnregisterWindow(record);
  // Comes after WM_DESTROY, so messages its handler posted to this window go too.
  DropMessagesFor(window);
  delete record;
  return TRUE;
}

void RetitleWindow(WindowRecord& window, const char* text) {
  window.title = text ? text : "";
  PageSetTitle(window.title.c_str());
}

// The close box's command, posted once, as the desktop's window system does.
void CloseOnAltF4(HWND window) { PostCloseOnce(window); }

void TakeKeyboardFocus(WindowRecord&) { PageFocusCanvas(); }
