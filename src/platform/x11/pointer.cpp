/*
 * Asks the server in one round trip; with the pointer on another screen, both in-window offsets
 * become 0.
 */
#include "x11/pointer.h"

#include <X11/Xlib.h>

bool X11PointerOnScreen(Display* display, Window window, int* x, int* y, int* inWindowX,
                        int* inWindowY) {
  Window root = 0;
  Window child = 0;
  unsigned int buttons = 0;
  return XQueryPointer(display, window, &root, &child, x, y, inWindowX, inWindowY, &buttons) ==
         True;
}
