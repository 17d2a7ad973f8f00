// Mapping a window on X with a bounded wait. A window manager that misses
// the map request (one that is still starting, or being replaced, when the
// request comes) never maps the window: waiting for the map without end
// would hang the program before its first frame, deaf to Ctrl+C.
#pragma once

#include <X11/Xlib.h>

// ShowWindow: asks for the map again while the window stays unmapped (a
// manager that is up by then does it), and gives up after a few seconds:
// false when the window is still unmapped (it shows, through the events,
// if the manager maps it later).
bool MapWindowOnX(Display* display, Window window);
