// Windows: a window of the window system per handle, whose client area is
// the size asked for (the window manager's or the decoration's frame lies
// outside it), and what the default handling of messages asks of them.
#include <string>

#include "common/activation.h"
#include "common/close_signals.h"
#include "common/default_handling.h"
#include "common/failure_reason.h"
#include "common/message_queue.h"
#include "common/video_system.h"
#include "common/window_class.h"
#include "common/window_record.h"
#include "common/window_registry.h"
#include "common/window_request.h"
#include "common/window_system.h"
#include "platform/windows_services.h"

namespace {

void Unregister(WindowRecord* record) {
  UnregisterWindow(record);
  SetWindowsExist(!LiveWindows().empty());
}

HWND Refuse(const char* reason) {
  NoteFailureReason(reason);
  return nullptr;
}

// At process exit: every remaining window goes without messages, as the
// system takes the windows of an ending process.
void DiscardAllWindows() {
  for (WindowRecord* record : LiveWindows()) {
    RunningWindowSystem()->DropWindow(*record);
    delete record;
  }
  ForgetAllWindows();
  SetWindowsExist(false);
  BringForward(nullptr);
}

}  // namespace

HWND CreateWindowExA(DWORD, const char* className, const char* windowName, DWORD style, int x,
                     int y, int width, int height, HWND, HMENU, HINSTANCE, void*) {
  NoteFailureReason("");
  const WindowRequest request = CheckWindowRequest(className, width, height);
  if (request.windowClass == nullptr) return Refuse(request.refusal);
  DiscardWindowsAtExitWith(DiscardAllWindows);
  if (!HoldVideo(true)) return Refuse(VideoFailure().c_str());
  auto* record = new WindowRecord{
      request.windowClass, windowName ? windowName : "", style, {}, x, y, width, height};
  std::string why;
  if (!RunningWindowSystem()->MakeWindow(*record, &why)) {
    delete record;
    LetGoVideo(true);
    return Refuse(why.c_str());
  }
  RegisterWindow(record);
  SetWindowsExist(true);
  return record;
}

BOOL ShowWindow(HWND window, int command) {
  WindowRecord* record = LiveWindow(window);
  if (record == nullptr) return FALSE;
  const BOOL wasVisible = RunningWindowSystem()->Shown(*record) ? TRUE : FALSE;
  if (command == SW_HIDE) {
    RunningWindowSystem()->Hide(*record);
    return wasVisible;
  }
  if (RunningWindowSystem()->Show(*record)) BringForward(window);
  return wasVisible;
}

BOOL UpdateWindow(HWND window) {
  WindowRecord* record = LiveWindow(window);
  if (record == nullptr) return FALSE;
  const HBRUSH brush = record->windowClass->background;
  if (brush != nullptr && RunningWindowSystem()->Shown(*record))
    RunningWindowSystem()->Paint(*record, brush->color);
  return TRUE;
}

BOOL DestroyWindow(HWND window) {
  WindowRecord* record = LiveWindow(window);
  if (record == nullptr || record->destroying) return FALSE;
  record->destroying = true;
  LeaveDestroyedWindow(window);
  SendMessageA(window, WM_DESTROY, 0, 0);
  Unregister(record);
  DropMessagesFor(window);
  RunningWindowSystem()->DropWindow(*record);
  delete record;
  LetGoVideo(true);
  return TRUE;
}

void RetitleWindow(WindowRecord& window, const char* text) {
  window.title = text ? text : "";
  RunningWindowSystem()->Retitle(window);
}

void CloseOnAltF4(HWND window) { PostCloseOnce(window); }

// ShowWindow has already asked the window system for the keyboard, which then
// goes with the activation: SetFocus only names the window.
void TakeKeyboardFocus(WindowRecord&) {}
