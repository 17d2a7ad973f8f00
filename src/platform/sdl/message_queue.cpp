// The thread's message queue. Posted messages come out in order; WM_QUIT
// only once nothing else is waiting, as on the original.
#include "sdl/message_queue.h"

#include <time.h>

#include <algorithm>
#include <deque>

#include "platform/windows_services.h"
#include "sdl/close_signals.h"
#include "sdl/event_intake.h"
#include "sdl/video_system.h"
#include "sdl/window_record.h"

namespace {

// Waits are cut into slices so that a signal caught on another thread is
// seen without anything to wake the waiting one.
constexpr int WaitSliceMs = 200;

// Quitting is a flag beside the messages, not one of them, so it can be held back while others
// match. The cursor is the last noted position, stamped on each message.
struct Queue {
  std::deque<MSG> messages;
  bool quitPending = false;
  int quitCode = 0;
  POINT cursor{};
};

// Made on first use and never deleted, so it stays usable while static objects are destroyed at
// exit.
Queue& TheQueue() {
  static auto* queue = new Queue;
  return *queue;
}

// Close signals are looked at even when the video system is not running. A request that came both
// as an event and as a signal still gives one WM_CLOSE.
void TakeInEverything() {
  if (VideoRunning()) TakeInEvents();
  if (TakeCloseRequest()) PostCloseOnce(MainWindow());
}

// A null window matches every message, and two zeros mean no range; otherwise both ends of the
// range are included.
bool Matches(const MSG& message, HWND window, UINT filterMin, UINT filterMax) {
  if (window != nullptr && message.hwnd != window) return false;
  if (filterMin == 0 && filterMax == 0) return true;
  return message.message >= filterMin && message.message <= filterMax;
}

}  // namespace

// Time and cursor are those of posting, not of reading.
void PostToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Queue& queue = TheQueue();
  queue.messages.push_back({window, message, wParam, lParam, timeGetTime(), queue.cursor});
}

// Only a close still in the queue counts as a duplicate; once it has been removed, the next
// request is posted again.
void PostCloseOnce(HWND window) {
  if (window == nullptr) return;
  const std::deque<MSG>& messages = TheQueue().messages;
  const bool waiting = std::any_of(messages.begin(), messages.end(), [&](const MSG& message) {
    return message.hwnd == window && message.message == WM_CLOSE;
  });
  if (!waiting) PostToQueue(window, WM_CLOSE, 0, 0);
}

void DropMessagesFor(HWND window) {
  std::deque<MSG>& messages = TheQueue().messages;
  messages.erase(std::remove_if(messages.begin(), messages.end(),
                                [&](const MSG& message) { return message.hwnd == window; }),
                 messages.end());
}

void NoteCursor(POINT screenPosition) { TheQueue().cursor = screenPosition; }

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (message == nullptr) return FALSE;
  TakeInEverything();
  Queue& queue = TheQueue();
  for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
    if (!Matches(*it, window, filterMin, filterMax)) continue;
    *message = *it;
    // Erasing invalidates the iterator, so the function returns without stepping on.
    if (removeFlags & PM_REMOVE) queue.messages.erase(it);
    return TRUE;
  }
  // Quit belongs to no window, so only the message range can hold it back, not the window filter.
  const bool quitWanted =
      (filterMin == 0 && filterMax == 0) || (WM_QUIT >= filterMin && WM_QUIT <= filterMax);
  if (queue.quitPending && quitWanted) {
    *message = {nullptr, WM_QUIT,       static_cast<WPARAM>(queue.quitCode),
                0,       timeGetTime(), queue.cursor};
    // A peek without PM_REMOVE leaves the quit pending, to be reported again.
    if (removeFlags & PM_REMOVE) queue.quitPending = false;
    return TRUE;
  }
  return FALSE;
}

BOOL WaitMessage() {
  Queue& queue = TheQueue();
  // Delivered events need not produce a message, so each wake-up leads back to the check. Messages
  // left unread from before end the wait at once.
  for (;;) {
    TakeInEverything();
    if (!queue.messages.empty() || queue.quitPending) return TRUE;
    if (VideoRunning()) {
      WaitForEvents(WaitSliceMs);
    } else {
      const timespec slice{0, WaitSliceMs * 1000000L};
      nanosleep(&slice, nullptr);
    }
  }
}

// Nothing is queued; a second call before the quit is read replaces the exit code.
void PostQuitMessage(int exitCode) {
  TheQueue().quitPending = true;
  TheQueue().quitCode = exitCode;
}

BOOL TranslateMessage(const MSG* message) {
  // Character messages are not made: nothing in the program reads them.
  if (message == nullptr) return FALSE;
  const UINT kind = message->message;
  return kind == WM_KEYDOWN || kind == WM_KEYUP || kind == WM_SYSKEYDOWN || kind == WM_SYSKEYUP;
}

// The window may have gone since the message was taken, so it is looked up again, and a message
// without a live window gives 0.
LRESULT DispatchMessageA(const MSG* message) {
  if (message == nullptr) return 0;
  WindowRecord* record = LiveWindow(message->hwnd);
  if (record == nullptr) return 0;
  return record->windowClass->procedure(message->hwnd, message->message, message->wParam,
                                        message->lParam);
}
