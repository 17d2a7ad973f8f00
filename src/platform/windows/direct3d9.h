// The 3D device services the program calls: the Direct3D object, the device
// with its lockable back buffer and the surface the frame is written into,
// from the system's own header.
#pragma once

#include "platform/windows_types.h"

// After the types, which set up how the system's headers come in.
#include <d3d9.h>
