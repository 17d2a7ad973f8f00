// The desktop's window system on X, through Xlib itself.
#pragma once

#include <memory>
#include <string>

#include "common/window_system.h"

// The video system's start: connected to the display DISPLAY names, or null
// with the reason (naming the display) in *why.
std::unique_ptr<WindowSystem> StartX11WindowSystem(std::string* why);
