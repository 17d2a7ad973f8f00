// Window classes: registered once by name (compared without regard to case),
// kept for the life of the process.
#pragma once

#include <string>

#include "platform/windows_types.h"

struct BrushRecord {
  uint32_t color;  // 0xAARRGGBB of a brush
};

struct WindowClass {
  std::string name;
  WNDPROC procedure;
  HBRUSH background;
  // The application's icon (LoadIconA's only one), shown by task bars.
  HICON icon;
};

// Window creation: the class registered under `name`, or null.
const WindowClass* FindWindowClass(const char* name);
