// The window procedure of the main window's class.
#pragma once

#include "platform/windows_types.h"

// Tracks activation, asks to quit when the window is destroyed, applies the
// key binding to every key-down, and leaves the rest to the default handling.
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
