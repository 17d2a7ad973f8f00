// SDL's toplevel for a window, and whether it floats. SDL 2.26 gives a
// fixed-size window the size it last had whenever the compositor floats it,
// and that is the tile's size once it was tiled: the states of each
// toplevel's last configure are noted here, so that a floating window can be
// given its own size back.
#pragma once

#include "wayland/listeners.h"

struct SDL_Window;

// The window's xdg_toplevel, or null off Wayland and while SDL has none.
wl_proxy* WaylandToplevel(SDL_Window* window);

// The listener hook, for a listener put on an xdg_toplevel: the listener to
// add instead; *data becomes the watch's record, which passes each event on
// to `listener` with the original data. Records last as long as the
// process.
ListenerTable WatchToplevel(wl_proxy* toplevel, ListenerTable listener, void** data);
// True when the toplevel's last configure made it neither maximised, full
// screen nor tiled, or none came yet.
bool ToplevelFloats(wl_proxy* toplevel);
