// Mapping a window on X with a bounded wait. SDL_ShowWindow waits for the
// window to be mapped without end, and a window manager that misses the
// request (one that is still starting, or being replaced, when the request
// comes) never maps it: the program would hang before its first frame, deaf
// to Ctrl+C.
#pragma once

struct SDL_Window;

// Called by ShowWindow before SDL_ShowWindow, which then finds the window
// mapped and does not wait. Asks for the map again while the window stays
// unmapped (a manager that is up by then does it), and gives up after a few
// seconds: false when the window is still unmapped, and SDL_ShowWindow must
// not be called (the window shows, through SDL's own events, if the manager
// maps it later). True at once for a window that is not on X.
bool MapWindowOnX(SDL_Window* window);
