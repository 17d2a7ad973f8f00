// Drawing frames and colours into SDL surfaces of any format.
#pragma once

#include <cstdint>

#include "platform/direct3d9.h"

struct SDL_Surface;

// The surface keeps red, green and blue where the back buffer has them: rows
// can be copied as they are.
bool SameLayout(const SDL_Surface& target);
bool SameSize(const SDL_Surface& target, const IDirect3DSurface9& surface);
// The whole frame into the whole target, copied, scaled or converted.
void DrawInto(const IDirect3DSurface9& source, SDL_Surface& target);
// One colour (0xAARRGGBB) over the whole target.
void FillWith(SDL_Surface& target, uint32_t color);
