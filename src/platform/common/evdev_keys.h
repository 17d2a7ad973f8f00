// The physical key a Linux input code names. Wayland compositors send a
// key as its evdev code, and X servers on Linux number keys as that code
// plus 8: one table gives both the key's USB HID keyboard usage, which the
// key translation takes.
#pragma once

#include <cstdint>

// Event intake: the usage of the key with evdev code `code`, 0 for a key the
// program has no use for.
uint32_t UsageOfEvdevCode(uint32_t code);
