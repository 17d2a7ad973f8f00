// Which window of the application has the focus, and what changes when that
// moves: WM_ACTIVATEAPP for every window, and foreground input devices lose
// their acquisition.
#pragma once

#include "platform/windows_types.h"

HWND ActiveWindow();
// `window` null: the application lost the focus. With `announce`, every live
// window is sent WM_ACTIVATEAPP when the application's state changes.
void MoveActivation(HWND window, bool announce);
