// The connection to the Wayland compositor, as far as the platform watches
// it. SDL 2.26 turns a lost compositor into a quit event, which would end the
// program as a close does, with 0: the loss is caught first and ends the
// program with a message and 1, as losing the X server does.
#pragma once

struct wl_display;

// The Wayland presenter, for every window it serves: display is the
// connection SDL made; null when the last such window is gone.
void WatchWaylandDisplay(wl_display* display);
// The event intake, after SDL has read from the compositor and before its
// events are taken: when the connection broke, writes one line to stderr and
// ends the process with 1.
void EndIfWaylandLost();
