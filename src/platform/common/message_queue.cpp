// The queue's messages and the pending WM_QUIT.
#include "common/message_queue.h"

#include <algorithm>
#include <deque>

#include "platform/windows_services.h"

namespace {

// The most posted messages that wait at once; input beyond it is dropped.
constexpr std::size_t MaxPostedMessages = 10000;

// WM_QUIT is kept as a flag and a code beside the messages, not among them. That is how it comes
// out last, and why the posting limit and DropMessagesFor do not touch it.
struct Queue {
  std::deque<MSG> messages;
  bool quitPending = false;
  int quitCode = 0;
  POINT cursor{};
};

// Allocated once and not freed, so the queue can still be used while static objects are being
// destroyed at exit.
Queue& TheQueue() {
  static auto* queue = new Queue;
  return *queue;
}

// A null window accepts any message, but a message posted with a null window matches only a null
// filter. The range includes both ends, and 0, 0 switches it off.
bool Matches(const MSG& message, HWND window, UINT filterMin, UINT filterMax) {
  if (window != nullptr && message.hwnd != window) return false;
  if (filterMin == 0 && filterMax == 0) return true;
  return message.message >= filterMin && message.message <= filterMax;
}

}  // namespace

void PostToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Queue& queue = TheQueue();
  // As on the original, a full queue takes no more posted messages; close
  // requests and activation changes always get in (there are never many of
  // them).
  const bool sent = message == WM_CLOSE || message == WM_SYSCOMMAND || message == WM_ACTIVATEAPP;
  if (!sent && queue.messages.size() >= MaxPostedMessages) return;
  queue.messages.push_back({window, message, wParam, lParam, timeGetTime(), queue.cursor});
}

void PostCloseOnce(HWND window) {
  if (window == nullptr) return;
  const std::deque<MSG>& messages = TheQueue().messages;
  // The low four bits of a WM_SYSCOMMAND wParam are the system's own, so they are masked off:
  // 0xF063 counts as SC_CLOSE, 0xF060.
  const bool waiting = std::any_of(messages.begin(), messages.end(), [&](const MSG& message) {
    return message.hwnd == window && message.message == WM_SYSCOMMAND &&
           (message.wParam & 0xFFF0) == SC_CLOSE;
  });
  if (!waiting) PostToQueue(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void DropMessagesFor(HWND window) {
  std::deque<MSG>& messages = TheQueue().messages;
  messages.erase(std::remove_if(messages.begin(), messages.end(),
                                [&](const MSG& message) { return message.hwnd == window; }),
                 messages.end());
}

void NoteCursor(POINT screenPosition) { TheQueue().cursor = screenPosition; }

POINT NotedCursor() { return TheQueue().cursor; }

bool TakeQueuedMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax, bool remove) {
  Queue& queue = TheQueue();
  for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
    if (!Matches(*it, window, filterMin, filterMax)) continue;
    *message = *it;
    // Erasing invalidates the iterator, which is fine only because the loop is left at once.
    // Without remove, the same message is found again next time.
    if (remove) queue.messages.erase(it);
    return true;
  }
  // The range applies to WM_QUIT but the window does not, so a call for one window can still
  // receive it. A range of WM_KEYDOWN to WM_KEYUP leaves it pending.
  const bool quitWanted =
      (filterMin == 0 && filterMax == 0) || (WM_QUIT >= filterMin && WM_QUIT <= filterMax);
  if (queue.quitPending && quitWanted) {
    *message = {nullptr, WM_QUIT,       static_cast<WPARAM>(queue.quitCode),
                0,       timeGetTime(), queue.cursor};
    // A peek without remove keeps WM_QUIT pending for the next call.
    if (remove) queue.quitPending = false;
    return true;
  }
  return false;
}

bool MessagesWaiting() {
  const Queue& queue = TheQueue();
  return !queue.messages.empty() || queue.quitPending;
}

// Calling again before WM_QUIT is taken replaces the exit code and does not add a second WM_QUIT.
void PostQuitMessage(int exitCode) {
  TheQueue().quitPending = true;
  TheQueue().quitCode = exitCode;
}
