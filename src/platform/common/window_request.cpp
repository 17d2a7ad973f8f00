// The checks of a window's class and size, the same for every backend.
#include "common/window_request.h"

#include "common/seam_state.h"
#include "platform/windows_services.h"

WindowRequest CheckWindowRequest(const char* className, int width, int height) {
  if (SeamShouldFail(FailurePoint::CreateWindowExA)) return {nullptr, ""};
  const WindowClass* windowClass = FindWindowClass(className);
  if (windowClass == nullptr) return {nullptr, "the window class is not registered"};
  if (width <= 0 || height <= 0) return {nullptr, "the size is not positive"};
  return {windowClass, nullptr};
}

// The frame, where there is one, lies outside the client area (the window
// manager's on the desktop; a page's canvas has none): the outer size is the
// client area's.
BOOL AdjustWindowRect(RECT* rect, DWORD, BOOL) { return rect != nullptr ? TRUE : FALSE; }
