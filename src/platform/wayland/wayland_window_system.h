// The desktop's window system on Wayland, talking to the compositor
// itself.
#pragma once

#include <memory>
#include <string>

#include "common/window_system.h"

// The video system's start on Wayland: false-y (null), with the reason in
// *why and *refused set as ConnectWayland says, when the compositor cannot
// serve the program's window.
std::unique_ptr<WindowSystem> StartWaylandWindowSystem(std::string* why, bool* refused);
