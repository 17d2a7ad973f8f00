// The thread's message queue as the rest of the platform layer feeds it.
#pragma once

#include "platform/windows_types.h"

void PostToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// One close request per window at a time: the window manager, SDL's own
// quit event and a signal may all report the same request.
void PostCloseOnce(HWND window);
void DropMessagesFor(HWND window);
void NoteCursor(POINT screenPosition);
