// The stand-in window manager, on its own: Xlib's macros (None, Status)
// clash with names in the test framework's headers.
#include "forgetful_window_manager.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <set>

// Acts as the X server's window manager: it takes over the root window, reports readiness, then
// answers map and configure requests in an endless loop.
void RunForgetfulManager(int readyFd, int requestsFd) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) _exit(2);
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
  // Waits until the server has handled the selection, so the ready byte is not sent too early.
  XSync(display, False);
  if (write(readyFd, "r", 1) != 1) _exit(2);
  close(readyFd);
  std::set<Window> missed;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapRequest) {
      if (write(requestsFd, "m", 1) != 1) _exit(2);
      // True only the first time a window is seen, which is the request that gets dropped.
      if (missed.insert(event.xmaprequest.window).second) continue;
      XMapWindow(display, event.xmaprequest.window);
    } else if (event.type == ConfigureRequest) {
      // Passed on unchanged, because redirection otherwise keeps the window's move or resize from
      // happening.
      const XConfigureRequestEvent& request = event.xconfigurerequest;
      XWindowChanges changes{
          request.x,     request.y,     request.width, request.height, request.border_width,
          request.above, request.detail};
      XConfigureWindow(display, request.window, static_cast<unsigned>(request.value_mask),
                       &changes);
    }
    XFlush(display);
  }
}
