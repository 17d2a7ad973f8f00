// The mouse on X: buttons and the wheel into the mouse state, and the
// pointer's moves over the window, its place stamped on the next messages
// in the program's pixels.
#pragma once

#include <X11/Xlib.h>

struct X11Window;

void TakeX11Button(const XButtonEvent& button);
// The pointer at (x, y) in the window, (rootX, rootY) on the screen, in
// device pixels; `moved` for a motion (an entry only places it).
void TakeX11Pointer(X11Window& window, int x, int y, int rootX, int rootY, bool moved);
// A device-pixel offset from the client area's corner in the program's
// pixels, rounded towards minus infinity: left of or above the corner the
// first `scale` device pixels are the program's pixel -1, as on the other
// side the first ones are its pixel 0.
int ShrunkToProgramPixels(int offset, int scale);
