// Messages between the window and the window manager: the requests to
// activate the window and to make it full-screen (EWMH client messages to
// the root window), and the answers to WM_PROTOCOLS (a close, a ping).
#pragma once

#include <X11/Xlib.h>

struct X11Atoms;
struct X11Window;

// _NET_ACTIVE_WINDOW from an application, with the server's time.
void AskToActivate(const X11Window& window, const X11Atoms& atoms, Time now);
// _NET_WM_STATE_FULLSCREEN added or removed.
void AskForFullScreen(const X11Window& window, const X11Atoms& atoms, bool fullScreen);
// WM_DELETE_WINDOW posts one close to the window; _NET_WM_PING is answered.
// Other messages are not the window manager's.
void AnswerWindowManager(X11Window& window, const X11Atoms& atoms, XClientMessageEvent& message);
