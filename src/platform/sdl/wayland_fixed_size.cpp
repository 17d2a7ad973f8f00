// Equal minimum and maximum sizes on Wayland, and the size back on floating.
#include "sdl/wayland_fixed_size.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "common/window_registry.h"
#include "sdl/wayland_toplevel_watch.h"
#include "sdl/window_record.h"

wl_proxy* WaylandToplevel(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
  return reinterpret_cast<wl_proxy*>(info.info.wl.xdg_toplevel);
}

void HoldSizeOnWayland(WindowRecord& window) {
  if (window.wayland == nullptr || WaylandToplevel(window.sdl) == nullptr) return;
  // SDL sends both for a window without SDL_WINDOW_RESIZABLE as its own
  // windowed size, which is the size asked for.
  SDL_SetWindowMinimumSize(window.sdl, window.width, window.height);
  SDL_SetWindowMaximumSize(window.sdl, window.width, window.height);
}

void KeepFloatingWindowsAtTheirSize() {
  for (WindowRecord* window : LiveWindows()) {
    if (window->wayland == nullptr || (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN)) {
      continue;
    }
    wl_proxy* toplevel = WaylandToplevel(window->sdl);
    if (toplevel == nullptr || !ToplevelFloats(toplevel)) continue;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window->sdl, &width, &height);
    if (width != window->width || height != window->height) {
      SDL_SetWindowSize(window->sdl, window->width, window->height);
    }
  }
}
