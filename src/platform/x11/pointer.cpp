/*
 * Reaches the window's own X connection through SDL and makes one blocking query there, keeping
 * nothing between calls.
 */
#include "x11/pointer.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

bool X11PointerOnScreen(SDL_Window* window, int* x, int* y) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Window root = 0;
  Window child = 0;
  int inWindowX = 0;
  int inWindowY = 0;
  unsigned int buttons = 0;
  // XQueryPointer writes through every pointer, so unused answers need locals too.
  return XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, x, y, &inWindowX,
                       &inWindowY, &buttons) == True;
}
