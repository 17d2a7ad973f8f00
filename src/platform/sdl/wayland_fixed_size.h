// A window of fixed size on Wayland. The windowed style has no resizing; on
// X the size hints say so, on Wayland equal minimum and maximum sizes on the
// toplevel, so that a tiling compositor floats the window instead of
// stretching it into a tile. Where the compositor tiles it all the same, it
// takes the tile's size; once floated again it gets its own size back.
#pragma once

struct WindowRecord;

// The Wayland way of presenting, once SDL has made a toplevel for the
// window, before its first picture: tells the compositor the window keeps
// its size.
void HoldSizeOnWayland(WindowRecord& window);
// The Wayland way of presenting, after SDL has taken the compositor's events
// in: a window that floats, windowed, at another size than its own is given
// its own size back, before the next frame is made.
void KeepFloatingWindowAtItsSize(WindowRecord& window);
