// Device reads take the window system's events in themselves: the run loop
// reads the devices before it next calls for a message.
#include "common/pending_events.h"

#include "common/window_system.h"

void TakeInPendingEvents() {
  if (WindowSystem* system = RunningWindowSystem()) system->TakeInEvents();
}
