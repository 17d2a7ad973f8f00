// Ending the program when the compositor goes away.
#include "wayland/connection.h"

#include <unistd.h>
#include <wayland-client.h>

namespace {
wl_display* watched = nullptr;
}

void WatchWaylandDisplay(wl_display* display) { watched = display; }

void EndIfWaylandLost() {
  if (watched == nullptr || wl_display_get_error(watched) == 0) return;
  // The exit handlers would release windows through the broken connection:
  // end here, as the X server's loss does.
  static const char message[] = "The connection to the display was lost.\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
  _exit(1);
}
