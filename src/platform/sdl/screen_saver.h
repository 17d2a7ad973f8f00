// The screen stays on while the demo is active, and may blank while it waits
// behind other windows: the active window holds it on through the window
// system (on X through SDL's screen saver switch, on Wayland through an idle
// inhibitor of our own on its surface).
#pragma once

#include "common/screen_hold.h"
