// The pixel density an X desktop announces. X has none of its own: desktops
// put `Xft.dpi` into the root window's resources (96 times their scale).
#pragma once

struct SDL_Window;

// The whole factor each window pixel becomes on the screen: Xft.dpi / 96,
// rounded down, from 192 up; 1 below that, without the resource, or when the
// window is not on X.
int X11DensityScale(SDL_Window* window);
