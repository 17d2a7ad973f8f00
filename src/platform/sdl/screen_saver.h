// The screen stays on while the demo is active, and may blank while it waits
// behind other windows. SDL by itself holds the screen saver off for as long
// as its video system runs; it is told not to, and the active window holds
// it off instead: on X through SDL, on Wayland through an idle inhibitor of
// our own on the window's surface (SDL 2.26 never lets go of its own
// inhibitor unless a D-Bus screen saver service took the request).
#pragma once

#include "common/screen_hold.h"
