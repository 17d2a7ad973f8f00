// The text font of the device's utility library, from the system's own
// header.
#pragma once

#include "platform/direct3d9.h"

// After the types, which set up how the system's headers come in.
#include <d3dx9.h>
