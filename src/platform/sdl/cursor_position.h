// Pointer positions in the program's own pixels.
#pragma once

#include "platform/windows_types.h"

struct WindowRecord;

// Event intake and GetCursorPos: a position on the screen in device pixels
// as the program sees it. On a high-density X desktop the screen shrinks by
// the window's scale about the corner of its client area: the corner stays
// where the X server has it, and each `scale` device pixels from there, on
// either side, are one of the program's. Over the client area that is the
// program pixel under the pointer; outside it, positions go on evenly.
POINT ProgramCursor(const WindowRecord& window, POINT screen);
// The SDL window system, for GetCursorPos: on X asked of the server, else
// SDL's global mouse state; in the program's pixels.
POINT SdlCursorPosition();
