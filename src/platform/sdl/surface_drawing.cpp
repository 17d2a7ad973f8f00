/*
 * Fills a whole SDL surface with a frame or one colour. DrawInto copies rows when layout and size
 * both match, scales to the nearest pixel when only the layout does, and leaves other formats to
 * SDL's blit.
 */
#include "sdl/surface_drawing.h"

#include <SDL.h>

#include "common/frame_copy.h"

namespace {

FrameTarget TargetOf(SDL_Surface& target) {
  return {static_cast<uint8_t*>(target.pixels), target.w, target.h, target.pitch};
}

// Any other display format: SDL converts (and scales) on the way.
void ConvertInto(const IDirect3DSurface9& source, SDL_Surface& target) {
  // Wraps the source's own pixels without a copy; the blit only reads them, so the const can be
  // cast away.
  SDL_Surface* wrapped = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(source.Pixels()), static_cast<int>(source.Width()),
      static_cast<int>(source.Height()), 32, source.Pitch(), SDL_PIXELFORMAT_ARGB8888);
  if (wrapped == nullptr) return;
  // The wrapped format has alpha, so SDL would blend by default and let the target's old pixels
  // show through.
  SDL_SetSurfaceBlendMode(wrapped, SDL_BLENDMODE_NONE);
  SDL_BlitScaled(wrapped, nullptr, &target, nullptr);
  SDL_FreeSurface(wrapped);
}

}  // namespace

bool SameLayout(const SDL_Surface& target) {
  return target.format->format == SDL_PIXELFORMAT_RGB888 ||
         target.format->format == SDL_PIXELFORMAT_ARGB8888;
}

bool SameSize(const SDL_Surface& target, const IDirect3DSurface9& surface) {
  return static_cast<UINT>(target.w) == surface.Width() &&
         static_cast<UINT>(target.h) == surface.Height();
}

void DrawInto(const IDirect3DSurface9& source, SDL_Surface& target) {
  if (SDL_MUSTLOCK(&target)) SDL_LockSurface(&target);
  if (!SameLayout(target)) {
    ConvertInto(source, target);
  } else if (SameSize(target, source)) {
    CopyRows(source, TargetOf(target));
  } else {
    ScaleNearest(source, TargetOf(target));
  }
  if (SDL_MUSTLOCK(&target)) SDL_UnlockSurface(&target);
}

void FillWith(SDL_Surface& target, uint32_t color) {
  // 0xFFFF8000 gives red 255, green 128, blue 0; the alpha byte is dropped.
  const Uint32 mapped =
      SDL_MapRGB(target.format, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
  SDL_FillRect(&target, nullptr, mapped);
}
