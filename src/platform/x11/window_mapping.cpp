// Asking X to map a window, and asking again while no map comes.
#include "x11/window_mapping.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <time.h>

namespace {

// How long one request may go unanswered before it is made again, and how
// many are made: a busy manager maps within the first; one that missed it
// maps on the next.
constexpr long RequestWaitMs = 500;
constexpr int Requests = 8;
constexpr long PollMs = 5;

bool Mapped(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) != 0 &&
         attributes.map_state != IsUnmapped;
}

}  // namespace

bool MapWindowOnX(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  const Window xWindow = info.info.x11.window;
  if (Mapped(display, xWindow)) return true;
  // The state is read back instead of waiting for MapNotify, so that the
  // event stays in the queue for SDL, which learns from it that the window
  // is shown.
  for (int request = 0; request < Requests; ++request) {
    XMapRaised(display, xWindow);
    for (long waited = 0; waited < RequestWaitMs; waited += PollMs) {
      if (Mapped(display, xWindow)) return true;
      const timespec pause{0, PollMs * 1000000L};
      nanosleep(&pause, nullptr);
    }
  }
  return Mapped(display, xWindow);
}
