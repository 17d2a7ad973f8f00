#include "x11/display.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The X server went away (killed, or the session ended). Xlib's own handler
// would call exit, whose handlers release the windows through the dead
// connection and wait for its answer forever: end here instead, with the
// reason on stderr.
int OnDisplayLost(Display* /*display*/) {
  static const char message[] = "The connection to the display was lost.\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
  _exit(1);
}

}  // namespace

void EndOnLostDisplay() { XSetIOErrorHandler(OnDisplayLost); }

// SDL tries every driver and keeps only the last one's complaint; the user
// needs to know which X display failed and why. Xlib tells only that it
// failed: the system call that failed on the way says why. SDL's X11
// driver opens two connections to the server, so a display that opens once
// can still be refused for the second (no descriptor left for it).
std::string XDisplayFailure(const std::string& driverError) {
  errno = 0;
  Display* display = XOpenDisplay(nullptr);
  int reason = errno;
  const std::string name = std::string("display ") + XDisplayName(nullptr) + ": ";
  if (display != nullptr) {
    errno = 0;
    Display* second = XOpenDisplay(nullptr);
    reason = errno;
    if (second != nullptr) XCloseDisplay(second);
    XCloseDisplay(display);
    if (second == nullptr && reason != 0 && reason != EAGAIN) {
      return "cannot use " + name + std::strerror(reason) +
             " (the window needs two connections to the X server)";
    }
    return "cannot use " + name + driverError;
  }
  if (reason != 0 && reason != EAGAIN) return "cannot open " + name + std::strerror(reason);
  return "cannot open " + name + "no X server or screen of that name can be reached";
}
