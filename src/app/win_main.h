// The program's entry point, called once by the system's runtime (by main on
// Linux).
#pragma once

#include "platform/windows_types.h"

// Points level 4's clock at the platform's millisecond count, opens the main
// window, sets up graphics, font and input, seeds the field, sets the title
// and runs until the window is closed. Returns the exit code:
// the quit code of the run loop, or 1 when the window, the Direct3D object,
// the device or the back buffer could not be made. The arguments are not
// used.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, char* commandLine,
                   int showCommand);
