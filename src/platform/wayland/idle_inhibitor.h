// The screen kept on by the compositor while a window is active: an idle
// inhibitor of our own on the window's surface (SDL 2.26 never lets go of
// its own inhibitor unless a D-Bus screen saver service took the request).
#pragma once

struct SDL_Window;
struct zwp_idle_inhibitor_v1;

// The Wayland way of presenting, when the window becomes active: an
// inhibitor on its surface, or null where the compositor offers none.
zwp_idle_inhibitor_v1* InhibitIdle(SDL_Window* window);
// When it stops being active, or before its surface goes: the screen may
// blank again. Nothing for null.
void EndIdleInhibitor(SDL_Window* window, zwp_idle_inhibitor_v1* inhibitor);
