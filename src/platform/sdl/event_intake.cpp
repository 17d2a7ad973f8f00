// SDL events in: key presses become key messages and keyboard state, mouse
// events mouse state, window events activation changes and close requests.
#include "sdl/event_intake.h"

#include <SDL.h>

#include "common/activation.h"
#include "common/event_translation.h"
#include "common/input_state.h"
#include "common/message_queue.h"
#include "common/window_registry.h"
#include "sdl/cursor_position.h"
#include "sdl/window_ids.h"
#include "sdl/window_presenter.h"
#include "sdl/window_record.h"
#include "x11/events.h"

namespace {

// The wheel moves this much per notch in the mouse state, as on the original.
constexpr int32_t WheelStep = 120;

// Keyboard state and key messages part ways here: the state changes even when the event's window
// has no record, so a release arriving then still clears its key, while a message needs a record
// to be queued to.
void TakeKey(const SDL_KeyboardEvent& key) {
  const Uint16 modifiers = key.keysym.mod;
  // Right Alt that the layout uses as AltGr is Ctrl+Alt, as on the original:
  // a key pressed with it is an ordinary key, not a system key.
  const bool altGr = (modifiers & KMOD_RALT) != 0 && RightAltIsAltGr();
  // With AltGr held, both the Alt and the Ctrl flag are true, though SDL may report only
  // KMOD_RALT: KMOD_ALT covers the right key, and altGr supplies Ctrl.
  const KeyStroke stroke{static_cast<uint32_t>(key.keysym.scancode),
                         static_cast<uint32_t>(key.keysym.sym),
                         key.state == SDL_PRESSED,
                         key.repeat != 0,
                         (modifiers & KMOD_ALT) != 0,
                         (modifiers & KMOD_CTRL) != 0 || altGr,
                         (modifiers & KMOD_SHIFT) != 0,
                         (modifiers & KMOD_NUM) != 0};
  const KeyMessage translated = TranslateKey(stroke);
  // Code 0 means the stroke has no DirectInput key, so entry 0 of the key table is left untouched.
  if (translated.directInputKey != 0) {
    SharedInput().keys[translated.directInputKey] = stroke.pressed ? 0x80 : 0x00;
  }
  WindowRecord* record = WindowOfSdlId(key.windowID);
  if (record != nullptr && translated.message != WM_NULL) {
    PostToQueue(record, translated.message, translated.virtualKey, translated.lParam);
  }
}

void TakeWindowChange(WindowRecord& record, WindowChange change) {
  TakeActivityChange(&record, record.activity, change);
}

void TakeWindowEvent(const SDL_WindowEvent& event) {
  WindowRecord* record = WindowOfSdlId(event.windowID);
  if (record == nullptr) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN:
      TakeWindowChange(*record, WindowChange::Shown);
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      TakeWindowChange(*record, WindowChange::Hidden);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      TakeWindowChange(*record, WindowChange::Minimized);
      break;
    // Maximizing counts as restoring, since either way the window is no longer minimized.
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      TakeWindowChange(*record, WindowChange::Restored);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      TakeWindowChange(*record, WindowChange::FocusGained);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      TakeWindowChange(*record, WindowChange::FocusLost);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      RepaintClientArea(*record);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      PostCloseOnce(record);
      break;
    default:
      break;
  }
}

// Gives the index into the four entries of InputState::buttons. SDL numbers the middle button 2
// and the right one 3, so the two swap places here; -1 tells TakeEvent to drop the button.
int ButtonIndex(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    case SDL_BUTTON_X1:
      return 3;
    default:
      return -1;
  }
}

// Movement adds up until the mouse is read: events of +3 and -1 raise moveX by 2. It counts even
// without a window record; only the cursor position needs one.
void TakeMouseMotion(const SDL_MouseMotionEvent& motion) {
  InputState& input = SharedInput();
  input.moveX += motion.xrel;
  input.moveY += motion.yrel;
  if (WindowRecord* record = WindowOfSdlId(motion.windowID)) {
    int left = 0;
    int top = 0;
    SDL_GetWindowPosition(record->sdl, &left, &top);
    // SDL gives the position relative to the window, so its corner is added first. With left 100,
    // motion.x 7 and scale 2, ProgramCursor gets 107 and returns 103.
    NoteCursor(ProgramCursor(*record, {left + motion.x, top + motion.y}));
  }
}

void TakeEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TakeKey(event.key);
      break;
    case SDL_WINDOWEVENT:
      TakeWindowEvent(event.window);
      break;
    case SDL_QUIT:
      // SDL_QUIT names no window, so the request goes to the main one.
      PostCloseOnce(MainWindow());
      break;
    case SDL_MOUSEMOTION:
      TakeMouseMotion(event.motion);
      break;
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports its sign reversed; negating undoes that. A flipped y of -2 becomes
      // 2 notches and adds 240.
      const int32_t notches =
          event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      SharedInput().wheel += notches * WheelStep;
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int index = ButtonIndex(event.button.button);
      if (index >= 0) SharedInput().buttons[index] = event.button.state == SDL_PRESSED ? 0x80 : 0;
      break;
    }
    default:
      break;
  }
}

}  // namespace

// SDL_PeepEvents doesn't gather events itself, hence the pump first. The loop then takes them one
// by one in queue order, until none is left or SDL reports an error.
void TakeInSdlEvents() {
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    TakeEvent(event);
  }
}

void WaitForSdlEvents(int timeoutMs) {
  SDL_Event event;
  // The wait removes the event it returns from the queue, so it must be handled here, ahead of the
  // later ones. After a timeout nothing was filled in.
  if (SDL_WaitEventTimeout(&event, timeoutMs) != 0) TakeEvent(event);
  TakeInSdlEvents();
}
