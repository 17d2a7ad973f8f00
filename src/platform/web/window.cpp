// The window: the page's canvas, its text the document's title. A page has
// one canvas, so there is at most one window.
#include "common/activation.h"
#include "common/message_queue.h"
#include "common/seam_state.h"
#include "common/window_class.h"
#include "common/window_registry.h"
#include "platform/windows_services.h"
#include "web/event_intake.h"
#include "web/page.h"
#include "web/window_record.h"

namespace {
HWND focusWindow = nullptr;
}  // namespace

HWND CreateWindowExA(DWORD, const char* className, const char* windowName, DWORD, int, int,
                     int width, int height, HWND, HMENU, HINSTANCE, void*) {
  if (SeamShouldFail(FailurePoint::CreateWindowExA)) return nullptr;
  const WindowClass* windowClass = FindWindowClass(className);
  if (windowClass == nullptr || width <= 0 || height <= 0 || !LiveWindows().empty()) {
    return nullptr;
  }
  if (!PageMakeCanvas(width, height)) return nullptr;
  auto* record = new WindowRecord{windowClass, windowName ? windowName : "", {}};
  RegisterWindow(record);
  PageSetTitle(record->title.c_str());
  TakePageEventsFor(record);
  return record;
}

// The canvas has no frame around it: the outer size is the client area's.
BOOL AdjustWindowRect(RECT* rect, DWORD, BOOL) { return rect != nullptr ? TRUE : FALSE; }

BOOL ShowWindow(HWND window, int command) {
  WindowRecord* record = LiveWindow(window);
  if (record == nullptr) return FALSE;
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
  if (brush != nullptr && record->activity.shown) PageFill(brush->color);
  return TRUE;
}

BOOL DestroyWindow(HWND window) {
  WindowRecord* record = LiveWindow(window);
  if (record == nullptr || record->destroying) return FALSE;
  record->destroying = true;
  SendMessageA(window, WM_DESTROY, 0, 0);
  if (ActiveWindow() == window) MoveActivation(nullptr, true);
  if (ForegroundWindow() == window) BringForward(nullptr);
  if (focusWindow == window) focusWindow = nullptr;
  StopPageEvents();
  UnregisterWindow(record);
  DropMessagesFor(window);
  delete record;
  return TRUE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRecord* record = LiveWindow(window);
  if (record == nullptr) return 0;
  switch (message) {
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      record->title = text ? text : "";
      PageSetTitle(record->title.c_str());
      return TRUE;
    }
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4) SendMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    default:
      return 0;
  }
}

HWND SetFocus(HWND window) {
  if (window != nullptr && LiveWindow(window) == nullptr) return nullptr;
  const HWND previous = focusWindow;
  focusWindow = window;
  if (window != nullptr) PageFocusCanvas();
  return previous;
}

HWND GetForegroundWindow() { return ForegroundWindow(); }
