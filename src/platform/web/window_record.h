// The platform layer's record behind a window handle: in a page, the one
// canvas the window is drawn in.
#pragma once

#include <string>

#include "common/event_translation.h"
#include "common/window_class.h"
#include "platform/windows_types.h"

struct WindowRecord {
  const WindowClass* windowClass;
  std::string title;
  WindowActivity activity;
  bool destroying = false;
};
