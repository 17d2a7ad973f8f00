// The registry of live windows. Handles are checked against it, so a handle
// of a destroyed window is recognised as such instead of being followed. It
// calls nothing else, so that every other file may ask it.
#pragma once

#include <vector>

#include "platform/windows_types.h"

struct WindowRecord;

// Window creation: `record` is live from now on.
void RegisterWindow(WindowRecord* record);
// Window destruction: `record` is no longer live; its handle is refused from
// now on, and it has the keyboard focus no more.
void UnregisterWindow(WindowRecord* record);
// At process exit, once every record is freed: no window is live any more.
void ForgetAllWindows();

// SetFocus: the live window (or null) that has the keyboard focus from now on.
void FocusWindow(HWND window);
// SetFocus: the window it named last while that window lives, or null.
HWND FocusedWindow();

// Every call taking a handle: null for a null handle and for one that is not
// a live window.
WindowRecord* LiveWindow(HWND window);
// Activation and exit: the live windows, oldest first.
const std::vector<WindowRecord*>& LiveWindows();
// Close requests from outside (signals): the oldest live
// window, or null.
HWND MainWindow();
