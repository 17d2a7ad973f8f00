// The recording window manager, on its own: Xlib's macros (None, Status)
// clash with names in the test framework's headers.
#include "activation_request_manager.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdint>

// Plays a minimal window manager over one X connection. It claims the root window's redirected
// requests, signals that it is ready, then carries out map and configure requests itself and
// forwards each activation time to the test.
void RunActivationRequestManager(int readyFd, int timesFd) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) _exit(2);
  const Atom activeWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  // The server redirects map and configure requests once this selection is in force. XSync waits
  // for that, so a client started after the ready byte cannot slip past.
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
  XSync(display, False);
  if (write(readyFd, "r", 1) != 1) _exit(2);
  close(readyFd);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapRequest) {
      XMapWindow(display, event.xmaprequest.window);
    } else if (event.type == ConfigureRequest) {
      const XConfigureRequestEvent& request = event.xconfigurerequest;
      XWindowChanges changes{
          request.x,     request.y,     request.width, request.height, request.border_width,
          request.above, request.detail};
      XConfigureWindow(display, request.window, static_cast<unsigned>(request.value_mask),
                       &changes);
    } else if (event.type == ClientMessage && event.xclient.message_type == activeWindow) {
      // Xlib hands over format-32 data as longs, and an X timestamp is 32 bits wide.
      const auto time = static_cast<uint32_t>(event.xclient.data.l[1]);
      if (write(timesFd, &time, sizeof time) != sizeof time) _exit(2);
    }
    XFlush(display);
  }
}
