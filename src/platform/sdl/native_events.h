// The window system's own events, which SDL hands over beside its own: on
// X11 they go to the X backend and are not queued as SDL events.
#pragma once

// From the video system's start on the X11 driver until its stop.
void WatchX11Events();
void StopWatchingX11Events();
