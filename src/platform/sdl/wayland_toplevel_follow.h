// Following SDL's toplevel for a window. When the compositor asks for
// client-side decorations, SDL 2.26 destroys the window's toplevel and makes
// a new one through libdecor, on the same surface; the compositor shows the
// new one only once a picture is committed to it, and while it is not shown
// it gets no focus, so the program, inactive, would never commit one. When
// the request comes while the window is still being shown (cage does that),
// SDL makes no new toplevel at all.
#pragma once

struct WindowRecord;
struct wl_proxy;

// What the window's way last saw: SDL's xdg_toplevel for it, and whether SDL
// was already made to build one after dropping it.
struct ToplevelSeen {
  wl_proxy* toplevel = nullptr;
  bool remade = false;
};

// The Wayland way of presenting, when the window was just shown and after
// SDL has taken the compositor's events in: a window shown without a
// toplevel is hidden and shown again, once, so that SDL makes one; a new
// toplevel is told the window's fixed size. True when the window has a
// toplevel it did not have before, which then needs the last picture again.
bool FollowToplevel(WindowRecord& window, ToplevelSeen& seen);
