// The top-level X window of a program window, with the properties window
// managers and task bars read: WM_CLASS motefield, the title in WM_NAME and
// _NET_WM_NAME, _NET_WM_PID, WM_CLIENT_MACHINE, WM_PROTOCOLS with
// WM_DELETE_WINDOW and _NET_WM_PING, a fixed size, no decorations for the
// pop-up style, and the program's icon.
#pragma once

#include <X11/Xlib.h>

#include <string>

struct WindowRecord;
struct X11Atoms;
struct X11Window;

// The window at the record's place and the client area's size in
// window.display, selecting the events the window system takes. On a
// DirectColor screen the window gets an identity colormap, left in
// *colormap. False, having made nothing, when the server made no window.
bool CreateX11Window(X11Window& window, const WindowRecord& record, const X11Atoms& atoms,
                     Colormap* colormap);
void DestroyX11Window(X11Window& window);
// The title, UTF-8, in the window's and its icon's names, old and new.
void SetX11WindowTitle(const X11Window& window, const X11Atoms& atoms, const std::string& title);
