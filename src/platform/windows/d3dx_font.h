// The text font of the device's utility library, from the system's own
// header. D3DX (d3dx9_43.dll) comes with the separately installed DirectX
// end-user runtime, not with Windows, so the program does not import it: a
// Windows without it would refuse to start the program at all. The program's
// calls of D3DXCreateFontA go to RunTimeD3DXCreateFontA (d3dx_font.cpp),
// which finds the library's function when first called and, where the
// library or the function is missing, fails as a font creation does.
#pragma once

#include "platform/direct3d9.h"

// After the types, which set up how the system's headers come in; its
// declaration of D3DXCreateFontA becomes that of RunTimeD3DXCreateFontA.
#define D3DXCreateFontA RunTimeD3DXCreateFontA
#include <d3dx9.h>
