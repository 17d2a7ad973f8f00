// Whether a window is iconic, by the window manager's word: WM_STATE
// (ICCCM) or _NET_WM_STATE holding _NET_WM_STATE_HIDDEN (EWMH); either
// counts.
#pragma once

struct X11Atoms;
struct X11Window;

bool X11WindowIconic(const X11Window& window, const X11Atoms& atoms);
