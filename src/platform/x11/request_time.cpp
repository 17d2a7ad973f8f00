// Bringing an event with the X server's time before SDL asks for the focus.
#include "x11/request_time.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

bool AskServerTimeOnX(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  // Appending nothing to one of the window's own properties changes nothing
  // but brings a PropertyNotify stamped with the server's time (SDL listens
  // for property changes on its windows and keeps the first time it sees).
  const unsigned char nothing = 0;
  XChangeProperty(display, info.info.x11.window, XA_WM_CLASS, XA_STRING, 8, PropModeAppend,
                  &nothing, 0);
  XSync(display, False);
  return true;
}
