// The run loop's message calls: each first takes in what the window system
// and the close signals have delivered, then reads the queue.
#include <time.h>

#include "common/close_signals.h"
#include "common/message_queue.h"
#include "common/window_registry.h"
#include "common/window_system.h"
#include "platform/windows_services.h"

namespace {

// Waits are cut into slices so that a signal caught on another thread is
// seen without anything to wake the waiting one.
constexpr int WaitSliceMs = 200;

void TakeInEverything() {
  if (WindowSystem* system = RunningWindowSystem()) system->TakeInEvents();
  if (TakeCloseRequest()) PostCloseOnce(MainWindow());
}

}  // namespace

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (message == nullptr) return FALSE;
  TakeInEverything();
  return TakeQueuedMessage(message, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0)
             ? TRUE
             : FALSE;
}

BOOL WaitMessage() {
  for (;;) {
    TakeInEverything();
    if (MessagesWaiting()) return TRUE;
    if (WindowSystem* system = RunningWindowSystem()) {
      system->WaitForEvents(WaitSliceMs);
    } else {
      const timespec slice{0, WaitSliceMs * 1000000L};
      nanosleep(&slice, nullptr);
    }
  }
}
