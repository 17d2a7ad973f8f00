// What the activation needs from the backend: the active window keeps the
// screen from blanking, and lets it blank again once it is no longer active.
// Each backend defines it in its own way.
#pragma once

struct WindowRecord;

// The activation, for the window that becomes active (true) and the one
// that stops being active (false), before it goes.
void HoldScreenOn(WindowRecord& window, bool hold);
