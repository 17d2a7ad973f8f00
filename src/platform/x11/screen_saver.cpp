/*
 * Checks the extension's version on each call and keeps no state of its own, then sends the
 * request at once.
 */
#include "x11/screen_saver.h"

#include <X11/extensions/scrnsaver.h>

void HoldX11ScreenSaver(Display* display, bool hold) {
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  // Suspension came with version 1.1.
  if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase) ||
      !XScreenSaverQueryVersion(display, &major, &minor) || (major == 1 && minor < 1)) {
    return;
  }
  XScreenSaverSuspend(display, hold ? True : False);
  // Resetting also ends a saver that is already showing.
  if (hold) XResetScreenSaver(display);
  XFlush(display);
}
