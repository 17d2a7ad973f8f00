// A window of fixed size on Wayland. The windowed style has no resizing; on
// X the size hints say so, on Wayland equal minimum and maximum sizes on the
// toplevel, so that a tiling compositor floats the window instead of
// stretching it into a tile. Where the compositor tiles it all the same, it
// takes the tile's size; once floated again it gets its own size back.
#pragma once

struct SDL_Window;
struct WindowRecord;
struct wl_proxy;

// The window's xdg_toplevel, or null off Wayland and while SDL has none.
wl_proxy* WaylandToplevel(SDL_Window* window);

// Once SDL has made a toplevel for the window, before its first picture:
// tells the compositor the window keeps its size. Nothing off Wayland.
void HoldSizeOnWayland(WindowRecord& window);
// The event intake, after SDL has taken the compositor's events in: each
// Wayland window that floats, windowed, at another size than its own is
// given its own size back, before the next frame is made.
void KeepFloatingWindowsAtTheirSize();
