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

Display* ConnectX11(std::string* why) {
  EndOnLostDisplay();
  errno = 0;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    *why = XOpenFailure(errno);
    return nullptr;
  }
  // The frames' memory handed to the server and an error box's own
  // connection each need a descriptor beside this one: a process at its
  // limit stops here, with the limit named, and the box can still show.
  const int spare = dup(ConnectionNumber(display));
  if (spare < 0) {
    *why = XUseFailure(errno);
    XCloseDisplay(display);
    return nullptr;
  }
  close(spare);
  return display;
}

std::string XUseFailure(int error) {
  return std::string("cannot use display ") + XDisplayName(nullptr) + ": " + std::strerror(error);
}

std::string XOpenFailure(int error) {
  const std::string name = std::string("display ") + XDisplayName(nullptr) + ": ";
  // Xlib tells only that the connection failed: the system call that failed
  // on the way says why.
  if (error != 0 && error != EAGAIN) return "cannot open " + name + std::strerror(error);
  return "cannot open " + name + "no X server or screen of that name can be reached";
}
