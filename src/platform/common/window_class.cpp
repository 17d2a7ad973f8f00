// The registered window classes, as RegisterClassExA leaves them.
#include "common/window_class.h"

#include <strings.h>

#include <vector>

#include "platform/windows_services.h"

namespace {

// The structure's size on the 32-bit platform the program was written for,
// which is what the program puts in cbSize.
constexpr UINT OriginalClassSize = 48;

std::vector<WindowClass*>& Classes() {
  static auto* classes = new std::vector<WindowClass*>;
  return *classes;
}

}  // namespace

const WindowClass* FindWindowClass(const char* name) {
  if (name == nullptr) return nullptr;
  for (const WindowClass* windowClass : Classes()) {
    if (strcasecmp(windowClass->name.c_str(), name) == 0) return windowClass;
  }
  return nullptr;
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
  if (windowClass == nullptr ||
      (windowClass->cbSize != sizeof(WNDCLASSEXA) && windowClass->cbSize != OriginalClassSize) ||
      windowClass->lpfnWndProc == nullptr || windowClass->lpszClassName == nullptr ||
      windowClass->lpszClassName[0] == '\0' || FindWindowClass(windowClass->lpszClassName)) {
    return 0;
  }
  Classes().push_back(new WindowClass{
      windowClass->lpszClassName, windowClass->lpfnWndProc, windowClass->hbrBackground,
      windowClass->hIcon != nullptr ? windowClass->hIcon : windowClass->hIconSm});
  return static_cast<ATOM>(0xC000 + Classes().size());
}
