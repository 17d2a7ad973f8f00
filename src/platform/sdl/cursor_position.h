// The pointer's position on SDL's drivers.
#pragma once

#include "platform/windows_types.h"

// The SDL window system, for GetCursorPos: SDL's global mouse state.
POINT SdlCursorPosition();
