// Whether SDL's Wayland driver may be started. SDL 2.26 crashes inside its
// own initialisation when the compositor has no input seat (weston's headless
// backend), and waits for ever on one that never answers, so the compositor
// is asked first, over a connection of our own, for a bounded time.
#pragma once

#include <string>

// Called by the video system just before SDL starts the one driver named.
// True unless the driver is Wayland and its compositor cannot be reached,
// does not answer within a few seconds, or offers no seat with a keyboard;
// then *reason says which display and why in one line, and *refused is
// set when the compositor was reached but kept silent or refused (nothing
// could be shown there). A connection handed over in WAYLAND_SOCKET is
// left to SDL, which alone may take it.
bool WaylandDriverUsable(const char* driver, std::string* reason, bool* refused);

// True for SDL's Wayland driver's name, in any letter case.
bool IsWaylandDriver(const char* driver);

// After SDL's Wayland driver failed (driverError is its complaint): which
// display it was and why, in one line.
std::string WaylandDisplayFailure(const std::string& driverError);

// libwayland's own messages (a missing XDG_RUNTIME_DIR, a failed connect)
// say less than the program's own reason, and before it: while quiet, they
// are dropped; afterwards they go to stderr as libwayland would write them.
void QuietWaylandLog(bool quiet);
