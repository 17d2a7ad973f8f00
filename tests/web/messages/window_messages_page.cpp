// A window whose procedure writes down each message it receives, one line
// on the page's output ("MESSAGE WPARAM", in hexadecimal), in a page of its
// own: the browser tests read from it the order in which the page's backend
// delivers messages. The default handling does the rest, and the window's
// destruction ends the program.
#include <cstdio>

#include "platform/windows_services.h"

namespace {

LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::printf("%x %lx\n", message, static_cast<unsigned long>(wParam));
  std::fflush(stdout);
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main() {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = RecordingProcedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = "recorder";
  RegisterClassExA(&windowClass);
  const HWND window = CreateWindowExA(0, "recorder", "recorder", WS_SYSMENU, 0, 0, 800, 600,
                                      nullptr, nullptr, windowClass.hInstance, nullptr);
  if (window == nullptr) return 1;
  ShowWindow(window, SW_SHOW);
  SetFocus(window);
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        std::printf("quit\n");
        return 0;
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    WaitMessage();
  }
}
