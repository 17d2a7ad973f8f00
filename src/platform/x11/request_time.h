// The time a request for the focus carries on X. Window managers take a
// request to activate a window (_NET_ACTIVE_WINDOW) with the time 0 for a
// buggy client's (mutter says so) and may refuse it.
#pragma once

#include <X11/Xlib.h>

// ShowWindow, before asking for the focus: the X server's current time,
// from an event it sends the window. The window selects PropertyChangeMask.
Time ServerTimeOnX(Display* display, Window window);
