// Equal minimum and maximum sizes on Wayland, and the size back on floating.
#include "sdl/wayland_fixed_size.h"

#include <SDL.h>

#include "sdl/window_record.h"
#include "wayland/toplevel_watch.h"

void HoldSizeOnWayland(WindowRecord& window) {
  if (WaylandToplevel(window.sdl) == nullptr) return;
  // SDL sends both for a window without SDL_WINDOW_RESIZABLE as its own
  // windowed size, which is the size asked for.
  SDL_SetWindowMinimumSize(window.sdl, window.width, window.height);
  SDL_SetWindowMaximumSize(window.sdl, window.width, window.height);
}

void KeepFloatingWindowAtItsSize(WindowRecord& window) {
  if (SDL_GetWindowFlags(window.sdl) & SDL_WINDOW_FULLSCREEN) return;
  wl_proxy* toplevel = WaylandToplevel(window.sdl);
  if (toplevel == nullptr || !ToplevelFloats(toplevel)) return;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window.sdl, &width, &height);
  if (width != window.width || height != window.height) {
    SDL_SetWindowSize(window.sdl, window.width, window.height);
  }
}
