// Bringing an event with the X server's time before asking for the focus.
#include "x11/request_time.h"

#include <X11/Xatom.h>

namespace {

struct Awaited {
  Window window;
};

Bool IsTheEmptyAppend(Display*, XEvent* event, XPointer data) {
  const auto* awaited = reinterpret_cast<const Awaited*>(data);
  return event->type == PropertyNotify && event->xproperty.window == awaited->window &&
         event->xproperty.atom == XA_WM_CLASS;
}

}  // namespace

Time ServerTimeOnX(Display* display, Window window) {
  // Appending nothing to one of the window's own properties changes nothing
  // but brings a PropertyNotify stamped with the server's time. Only that
  // event is taken out of the queue; a lost server ends the wait (and the
  // program) through the connection's error handler.
  const unsigned char nothing = 0;
  XChangeProperty(display, window, XA_WM_CLASS, XA_STRING, 8, PropModeAppend, &nothing, 0);
  Awaited awaited{window};
  XEvent event;
  XIfEvent(display, &event, IsTheEmptyAppend, reinterpret_cast<XPointer>(&awaited));
  return event.xproperty.time;
}
