// The stock handles: the module, the standard icon and cursor, the black
// brush. Each is one record that lives as long as the process.
#include <cstring>

#include "common/window_class.h"
#include "platform/windows_services.h"

struct ModuleRecord {};
struct IconRecord {};
struct CursorRecord {};

namespace {
ModuleRecord executable;
IconRecord applicationIcon;
CursorRecord arrowCursor;
BrushRecord blackBrush{0xFF000000u};

bool Named(const char* name, const char* expected) {
  return name != nullptr && std::strcmp(name, expected) == 0;
}
}  // namespace

HMODULE GetModuleHandleA(const char* moduleName) {
  return moduleName == nullptr ? &executable : nullptr;
}

HICON LoadIconA(HINSTANCE instance, const char* iconName) {
  return instance == nullptr && Named(iconName, IDI_APPLICATION) ? &applicationIcon : nullptr;
}

HCURSOR LoadCursorA(HINSTANCE instance, const char* cursorName) {
  return instance == nullptr && Named(cursorName, IDC_ARROW) ? &arrowCursor : nullptr;
}

HGDIOBJ GetStockObject(int object) { return object == BLACK_BRUSH ? &blackBrush : nullptr; }
