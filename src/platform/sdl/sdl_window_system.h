// The desktop's window system through SDL: X11, and SDL's drivers without
// a screen (offscreen, dummy) that the tests run on.
#pragma once

#include <memory>

#include "common/window_system.h"

// The video system, once SDL's video has started on a driver other than
// Wayland.
std::unique_ptr<WindowSystem> MakeSdlWindowSystem();
