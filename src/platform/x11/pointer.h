// Where the pointer is, asked of the X server at the time: a pointer moved
// through XTest (xdotool in Xvfb) brings no event to a window it does not
// cross, and a copy kept from events would stay where it was.
#pragma once

#include <X11/Xlib.h>

// The pointer on the screen in device pixels (root-window coordinates), and
// from the window's corner. False when the pointer is on another screen.
bool X11PointerOnScreen(Display* display, Window window, int* x, int* y, int* inWindowX,
                        int* inWindowY);
