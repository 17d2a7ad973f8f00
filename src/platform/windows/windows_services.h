// The window-system services the program calls (window class and window,
// message queue, message boxes, focus, cursor, module handle, debugger
// output), from the system's own headers, and the multimedia timer's
// millisecond clock, which the lean set of headers leaves out.
#pragma once

#include "platform/windows_types.h"

// After the types, which set up how the system's headers come in.
#include <mmsystem.h>

// Level 4's pass marks: the multimedia timer is a read of memory the system
// keeps current, cheap at every read, so a pass needs no marks here.
inline void BeginClockPass() {}
inline void EndClockPass() {}
