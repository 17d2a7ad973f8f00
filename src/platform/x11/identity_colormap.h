// A DirectColor screen's colormap that maps every value to itself, so that
// a window with it takes pixels as a TrueColor one does.
#pragma once

#include <X11/Xlib.h>

Colormap MakeIdentityColormap(Display* display, Visual* visual);
