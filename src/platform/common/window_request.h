// What window creation checks before a backend makes anything.
#pragma once

#include "common/window_class.h"

struct WindowRequest {
  const WindowClass* windowClass;  // null: refused
  const char* refusal;             // why, when refused ("" for a failure a test armed)
};

// CreateWindowExA: the class registered under `className` for a window of a
// positive size; otherwise no class, and why.
WindowRequest CheckWindowRequest(const char* className, int width, int height);
