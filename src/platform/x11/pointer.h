// Where the pointer is, asked of the X server at the time. SDL 2.26 answers
// SDL_GetGlobalMouseState from a copy it renews only on XInput2 raw motion,
// and a pointer moved through XTest (xdotool in Xvfb) brought none: its
// answer stayed where the pointer was when first asked.
#pragma once

struct SDL_Window;

// The pointer on the screen in device pixels (root-window coordinates).
// False when the window is not on X or the pointer is on another screen.
bool X11PointerOnScreen(SDL_Window* window, int* x, int* y);
