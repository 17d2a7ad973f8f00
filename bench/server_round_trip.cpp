/*
 * Gets the first live window's X11 display from SDL and blocks in XSync; False keeps events
 * already queued for SDL.
 */
#include "server_round_trip.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "common/window_registry.h"
#include "sdl/window_record.h"

void ServerRoundTrip() {
  if (LiveWindows().empty()) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(LiveWindows().front()->sdl, &info) || info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  XSync(info.info.x11.display, False);
}
