// What the X events and errors say beside the window's own state: another
// client destroying a window of the program, whether the layout's right Alt
// is AltGr, and clicks where no window manager hands out the focus.
#pragma once

#include <X11/Xlib.h>

// From the X window system's start until its stop: every error on the
// program's requests ends it with one line on stderr.
void WatchX11Errors();
void StopWatchingX11Errors();
// Window creation (live) and destruction: the X windows that are the
// program's.
void NoteProgramWindow(Window window, bool live);
// Every event the X window system takes in, before its own handling.
void TakeX11Event(XEvent& event);
// The right Alt key last pressed was the layout's AltGr (ISO_Level3_Shift),
// not an Alt key.
bool RightAltIsAltGr();
