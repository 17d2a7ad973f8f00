// The keys of the demo, shared by the main window and the snapshot tool.
#pragma once

#include "platform/windows_types.h"

// Applies the binding of one virtual-key code: Enter resets the field, the
// main keyboard's 1 to 5 select levels 0 to 4, 9 stops the motion, and
// every other code does nothing. Letters are folded to lower case first, as
// the window procedure always has; no folded letter is bound.
void ApplyKeyBinding(WPARAM key);
