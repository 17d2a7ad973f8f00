/*
 * Routes X11 events through an SDL event filter, which drops those TakeX11Event accepts. Error
 * watching starts first and stops last, so it spans the whole time.
 */
#include "sdl/native_events.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "x11/events.h"

namespace {

// SDL's own events are kept.
int FilterEvent(void*, SDL_Event* event) {
  if (event->type != SDL_SYSWMEVENT) return 1;
  return TakeX11Event(*event->syswm.msg) ? 0 : 1;
}

}  // namespace

void WatchX11Events() {
  WatchX11Errors();
  SDL_SetEventFilter(FilterEvent, nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void StopWatchingX11Events() {
  SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
  SDL_SetEventFilter(nullptr, nullptr);
  StopWatchingX11Errors();
}
