// The basic types, records and constants of the desktop platform, from the
// system's own headers: on Windows the program is compiled against the
// interfaces as they are. Every other header of this folder builds on this one.
#pragma once

// Only what the program names: no min and max macros in the way of the
// standard library's, none of the rarely used parts of the headers.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
