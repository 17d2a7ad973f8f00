// Whether SDL's Wayland driver may be started. SDL 2.26 crashes inside its
// own initialisation when the compositor has no input seat (weston's headless
// backend), so the compositor is asked first, over a connection of our own.
#pragma once

#include <string>

// Called by the video system before SDL starts with the drivers in
// driverList (one name, or SDL_VIDEODRIVER's comma-separated list). True
// unless the list names Wayland and the compositor offers no seat with a
// keyboard; then *refusal says so in one line. A compositor that cannot be
// reached counts as usable here: SDL then fails to connect in its own way;
// so does a connection handed over in WAYLAND_SOCKET, which only SDL may
// take.
bool WaylandDriverUsable(const char* driverList, std::string* refusal);
