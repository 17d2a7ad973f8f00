// The window's toplevel: our own xdg_toplevel, with the compositor's
// decorations where it offers to draw them, else libdecor's frame (a title
// and a close button). Titled, with the app id motefield and equal minimum
// and maximum sizes before its first commit, so that a tiling compositor
// floats it at its own size; each configure acknowledged with its serial.
// When the compositor asks for decorations of our own later (sway's
// `border csd`), the toplevel is made anew through libdecor on the same
// surface and gets the last picture again.
#pragma once

#include "wayland/session.h"

// ShowWindow: a toplevel for the window, waited for (bounded) until its
// first configure; false when none came.
bool ShowToplevel(WaylandSession& session, WaylandWindow& window);
// ShowWindow (hiding) and the window's end: the toplevel goes, and the
// surface is unmapped.
void HideToplevel(WaylandSession& session, WaylandWindow& window);
// WM_SETTEXT.
void RetitleToplevel(WaylandWindow& window, const char* title);
// The device: full-screen, or back to a window.
void SetToplevelFullScreen(WaylandWindow& window, bool fullScreen);
// Event intake, after dispatching: a toplevel the compositor wants
// decorated by us is made anew through libdecor.
void FollowDecorations(WaylandSession& session, WaylandWindow& window);
