// Whether the X server's screen saver is on: screen_saver_state prints "on"
// or "off" (MIT-SCREEN-SAVER's state of the default screen).
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "screen_saver_state: cannot open the display\n");
    return 1;
  }
  int eventBase = 0;
  int errorBase = 0;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (info == nullptr || !XScreenSaverQueryExtension(display, &eventBase, &errorBase) ||
      !XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) {
    std::fprintf(stderr, "screen_saver_state: the server has no MIT-SCREEN-SAVER\n");
    return 1;
  }
  std::printf("%s\n", info->state == ScreenSaverOn ? "on" : "off");
  XFree(info);
  XCloseDisplay(display);
  return 0;
}
