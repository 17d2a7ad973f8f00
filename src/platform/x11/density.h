// The pixel density an X desktop announces. X has none of its own: desktops
// put `Xft.dpi` into the root window's resources (96 times their scale).
#pragma once

#include <X11/Xlib.h>

// The whole factor each window pixel becomes on the screen: Xft.dpi / 96,
// rounded down, from 192 up; 1 below that or without the resource.
int X11DensityScale(Display* display);
