// Holding the X screen saver off while the program's window is active
// (MIT-SCREEN-SAVER's suspension, which the server counts per client and
// ends with the client), and letting it run again once it is not.
#pragma once

#include <X11/Xlib.h>

// The activation: suspends the saver or ends this client's suspension.
// Nothing where the server has no such extension (version 1.1 or later).
void HoldX11ScreenSaver(Display* display, bool hold);
