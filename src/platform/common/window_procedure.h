// The procedure of a window's class, which each backend keeps in its own
// window records.
#pragma once

#include "platform/windows_types.h"

// Message dispatch: the procedure of a live window's class, or null for a
// handle that is not a live window.
WNDPROC WindowProcedure(HWND window);
