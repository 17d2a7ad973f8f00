// The X display as a whole: the connection to it, a lost server ending the
// program at once, and a display that cannot be used named with the reason.
#pragma once

#include <X11/Xlib.h>

#include <string>

// The display DISPLAY names, or null with the reason in *why. Nothing of
// the window system is made before the display is known to serve it: the
// sanitizer build's type checks on it need descriptors of their own.
Display* ConnectX11(std::string* why);

// The video system's start: losing the X server ends the program with one
// line on stderr and 1.
void EndOnLostDisplay();
// After XOpenDisplay failed with errno `error`: which X display failed and
// why.
std::string XOpenFailure(int error);
// After the display opened but a system call the window needs failed with
// errno `error`.
std::string XUseFailure(int error);
