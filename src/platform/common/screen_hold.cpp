// Holding the screen saver off for the active window.
#include "common/screen_hold.h"

#include "common/window_system.h"

void HoldScreenOn(WindowRecord& window, bool hold) {
  if (WindowSystem* system = RunningWindowSystem()) system->HoldScreenOn(window, hold);
}
