// The platform layer's record behind a window handle: what the window is
// whatever the window system; each window system keeps its own part of the
// window beside it.
#pragma once

#include <string>

#include "common/event_translation.h"
#include "common/window_class.h"
#include "platform/windows_types.h"

struct WindowRecord {
  const WindowClass* windowClass;
  std::string title;
  DWORD style;
  WindowActivity activity;
  // The place and the client area's size as asked for at creation.
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool destroying = false;
};
