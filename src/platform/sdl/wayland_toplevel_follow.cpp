// Noticing a toplevel SDL rebuilt or dropped.
#include "sdl/wayland_toplevel_follow.h"

#include <SDL.h>

#include "common/window_registry.h"
#include "sdl/wayland_fixed_size.h"
#include "sdl/window_presenter.h"
#include "sdl/window_record.h"

bool FollowToplevel(WindowRecord& window) {
  if (window.wayland == nullptr || !(SDL_GetWindowFlags(window.sdl) & SDL_WINDOW_SHOWN)) {
    return false;
  }
  wl_proxy* toplevel = WaylandToplevel(window.sdl);
  if (toplevel == nullptr && !window.toplevelRemade) {
    window.toplevelRemade = true;
    SDL_HideWindow(window.sdl);
    SDL_ShowWindow(window.sdl);
    toplevel = WaylandToplevel(window.sdl);
  }
  if (toplevel == window.toplevel) return false;
  window.toplevel = toplevel;
  if (toplevel == nullptr) return false;
  HoldSizeOnWayland(window);
  return true;
}

void FollowToplevels() {
  for (WindowRecord* window : LiveWindows()) {
    if (FollowToplevel(*window)) ShowPictureOnShow(*window);
  }
}
