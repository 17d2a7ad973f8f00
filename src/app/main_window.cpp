#include "app/main_window.h"

#include "app/application.h"
#include "app/key_binding.h"
#include "device/show_error.h"
#include "platform/windows_services.h"

bool Application::CreateMainWindow(const char* className, BYTE fullScreen, int x, int y, int width,
                                   int height, WNDPROC windowProcedure, HICON icon) {
  WNDCLASSEXA windowClass;
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 0;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hIcon = icon;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = className;
  windowClass.hIconSm = icon;
  // A failed registration shows up as a failed creation.
  RegisterClassExA(&windowClass);

  const DWORD style =
      fullScreen == 1 ? WS_POPUP | WS_BORDER | WS_SYSMENU : WS_SYSMENU | WS_MINIMIZEBOX;
  // The outer size whose client area is width x height, so that presenting
  // gives every pixel of the back buffer a screen pixel of its own. A window
  // that is neither pop-up nor child gets a title bar from the system, so
  // its frame is measured with one.
  RECT outer = {0, 0, width, height};
  AdjustWindowRect(&outer, (style & WS_POPUP) != 0 ? style : style | WS_CAPTION, FALSE);
  mainWindow = CreateWindowExA(0, className, className, style, x, y, outer.right - outer.left,
                               outer.bottom - outer.top, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  if (mainWindow == nullptr) {
    ShowError("Couldnt create window!.\n");
    return false;
  }
  ShowWindow(mainWindow, SW_SHOW);
  UpdateWindow(mainWindow);
  this->width = width;
  this->height = height;
  return true;
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_ACTIVATEAPP:
      application.active = wParam;
      return 0;
    case WM_KEYDOWN:
      // lParam is not read: an auto-repeated key acts like the first press.
      ApplyKeyBinding(wParam);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}
