// The application's icon on an X window (_NET_WM_ICON), so that task bars
// and window lists show the demo's own picture: the installed icons of 16,
// 32, 48 and 64 pixels, built into the program.
#pragma once

#include <X11/Xlib.h>

// Window creation, for a class with the application's icon.
void SetX11WindowIcon(Display* display, Window window);
