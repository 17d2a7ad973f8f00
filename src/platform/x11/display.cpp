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
