// The screen stays on while the demo is active, and may blank while it waits
// behind other windows. SDL by itself holds the screen saver off for as long
// as its video system runs; it is told not to, and the active window holds
// it off instead, through its way of presenting: on X and elsewhere through
// SDL, on Wayland through an idle inhibitor of our own on its surface.
#pragma once

#include "common/screen_hold.h"
