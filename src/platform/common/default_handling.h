// What the default handling of messages (DefWindowProcA) and SetFocus need
// from the backend's windows. Each backend defines these in its own way.
#pragma once

#include "platform/windows_types.h"

struct WindowRecord;

// WM_SETTEXT: the window's title is `text` (null: empty) from now on, and the
// window system shows it.
void RetitleWindow(WindowRecord& window, const char* text);
// WM_SYSKEYDOWN with VK_F4: the window is asked to close.
void CloseOnAltF4(HWND window);
// SetFocus, for a live window: the window system gives it the keyboard.
void TakeKeyboardFocus(WindowRecord& window);
