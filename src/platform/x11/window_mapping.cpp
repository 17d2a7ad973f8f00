// Asking X to map a window, and asking again while no map comes.
#include "x11/window_mapping.h"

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

bool MapWindowOnX(Display* display, Window xWindow) {
  if (Mapped(display, xWindow)) return true;
  // The state is read back instead of waiting for MapNotify, so that the
  // event stays in the queue for the event intake, which learns from it
  // that the window is mapped.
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
