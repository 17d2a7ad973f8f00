#include "x11/screen_saver.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

void LetX11ScreenSaverRun(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  // Suspension came with version 1.1, as SDL requires for its own.
  if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase) ||
      !XScreenSaverQueryVersion(display, &major, &minor) || (major == 1 && minor < 1)) {
    return;
  }
  XScreenSaverSuspend(display, False);
  XFlush(display);
}
