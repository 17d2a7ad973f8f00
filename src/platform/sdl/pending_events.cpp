// Device reads take SDL's events in themselves: the run loop reads the
// devices before it next calls for a message.
#include "common/pending_events.h"

#include "sdl/event_intake.h"
#include "sdl/video_system.h"

void TakeInPendingEvents() {
  if (VideoRunning()) TakeInEvents();
}
