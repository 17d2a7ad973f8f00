// The thread's message queue. Posted messages come out in order; WM_QUIT
// only once nothing else is waiting, as on the original. It only stores:
// taking the window system's events in is the message pump's.
#pragma once

#include "platform/windows_types.h"

// Event intake, activation and the test seam: queues a message, stamped with
// the time and the cursor position last noted.
void PostToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Event intake, the message pump and Alt+F4: one close request per window at
// a time, as the window manager, the window system and a signal may all
// report the same request. The request is the close box's WM_SYSCOMMAND with
// SC_CLOSE, which the default handling turns into WM_CLOSE. Nothing for a
// null window.
void PostCloseOnce(HWND window);
// Window destruction: the window's waiting messages go with it.
void DropMessagesFor(HWND window);
// Event intake and the test seam: the cursor position (screen coordinates)
// that messages queued from now on carry.
void NoteCursor(POINT screenPosition);
// GetCursorPos, where the window system tells the position only with its
// events: the position last noted.
POINT NotedCursor();
// PeekMessageA: the first waiting message for `window` (null: any) in the
// filter range (0, 0: all) into `message`, taken off the queue with `remove`;
// WM_QUIT only when nothing else matches. False when none matches.
bool TakeQueuedMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax, bool remove);
// WaitMessage: true while a message or WM_QUIT waits.
bool MessagesWaiting();
