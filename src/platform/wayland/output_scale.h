// The integer scale of the outputs a window's surface is on. SDL 2.26 takes
// an output's scale into a window only when the window enters or leaves an
// output: a window that stays on an output whose scale changes (set to 2,
// and back to 1) keeps its old drawable size. The listeners SDL puts on
// outputs and surfaces go in behind a watch of our own, which notes each
// output's scale as its last `done` gave it and the outputs each surface is
// on; every event is passed on as it came, with the data SDL gave (SDL reads
// both objects' data back).
#pragma once

#include "wayland/listeners.h"

// The listener hook, for a listener put on a wl_output or on a wl_surface:
// the listener to add instead. Records last as long as the process.
ListenerTable WatchOutput(wl_proxy* output, ListenerTable listener);
ListenerTable WatchSurface(wl_proxy* surface, ListenerTable listener);
// The largest scale among the outputs the surface is on; 0 while it is on
// none (before its first enter).
int SurfaceOutputScale(wl_proxy* surface);
