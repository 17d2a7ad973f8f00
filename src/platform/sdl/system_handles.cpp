// The stock handles: the module, the standard icon and cursor, the black
// brush. Each is one record that lives as long as the process.
#include <SDL.h>

#include <cstring>

#include "common/seam_state.h"
#include "platform/windows_services.h"
#include "sdl/video_system.h"
#include "sdl/window_record.h"

// Empty types: a handle to one carries nothing but its address.
struct ModuleRecord {};
struct IconRecord {};
struct CursorRecord {};

namespace {
ModuleRecord executable;
IconRecord applicationIcon;
CursorRecord arrowCursor;
BrushRecord blackBrush{0xFF000000u};

// Compares the text, not the pointer; a null name matches nothing.
bool Named(const char* name, const char* expected) {
  return name != nullptr && std::strcmp(name, expected) == 0;
}
}  // namespace

HMODULE GetModuleHandleA(const char* moduleName) {
  // Null asks for the program itself; a module asked for by name is never found.
  return moduleName == nullptr ? &executable : nullptr;
}

HICON LoadIconA(HINSTANCE instance, const char* iconName) {
  return instance == nullptr && Named(iconName, IDI_APPLICATION) ? &applicationIcon : nullptr;
}

HCURSOR LoadCursorA(HINSTANCE instance, const char* cursorName) {
  return instance == nullptr && Named(cursorName, IDC_ARROW) ? &arrowCursor : nullptr;
}

HGDIOBJ GetStockObject(int object) { return object == BLACK_BRUSH ? &blackBrush : nullptr; }

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  // A cursor placed through the seam goes before the real one, and is answered even while no video
  // system runs.
  if (SeamPlacedCursor(point)) return TRUE;
  *point = {0, 0};
  // The point already reads (0, 0) when this fails.
  if (!VideoRunning()) return FALSE;
  int x = 0;
  int y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  *point = {x, y};
  return TRUE;
}
