// The input services the program calls: the input object and the system
// keyboard and mouse with their predefined data formats, from the system's
// own header, in the version the program asks for.
#pragma once

#include "platform/windows_types.h"

#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0800
#endif
#include <dinput.h>
