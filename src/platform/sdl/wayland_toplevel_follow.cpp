// Noticing a toplevel SDL rebuilt or dropped.
#include "sdl/wayland_toplevel_follow.h"

#include <SDL.h>

#include "sdl/wayland_fixed_size.h"
#include "sdl/window_record.h"
#include "wayland/toplevel_watch.h"

bool FollowToplevel(WindowRecord& window, ToplevelSeen& seen) {
  if (!(SDL_GetWindowFlags(window.sdl) & SDL_WINDOW_SHOWN)) return false;
  wl_proxy* toplevel = WaylandToplevel(window.sdl);
  // The flag is never cleared here, so a toplevel that stays missing costs one hide and show, not
  // one on every call.
  if (toplevel == nullptr && !seen.remade) {
    seen.remade = true;
    SDL_HideWindow(window.sdl);
    SDL_ShowWindow(window.sdl);
    toplevel = WaylandToplevel(window.sdl);
  }
  if (toplevel == seen.toplevel) return false;
  // Kept even when null, so that the next toplevel counts as new.
  seen.toplevel = toplevel;
  if (toplevel == nullptr) return false;
  HoldSizeOnWayland(window);
  return true;
}
