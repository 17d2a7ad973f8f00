/*
 * Turns browser events into shared input state and queued messages for one window. Keys, buttons,
 * movement and the wheel are written to SharedInput, and keys also pass through TranslateKey into
 * the window's queue. Focus and visibility events end in TakeWindowChange. TakePageEventsFor
 * attaches the handlers, and StopPageEvents must detach them before the window's record is
 * deleted.
 */
#include "web/event_intake.h"

#include <emscripten/html5.h>

#include <cctype>

#include "common/activation.h"
#include "common/input_state.h"
#include "common/message_queue.h"
#include "common/window_registry.h"
#include "web/key_codes.h"
#include "web/page.h"
#include "web/window_record.h"

namespace {

constexpr const char* kCanvas = "#canvas";

HWND eventWindow = nullptr;

// Looked up again for each event; handlers that need a window return early on null.
WindowRecord* EventWindow() { return LiveWindow(eventWindow); }

EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent* event, void*) {
  WindowRecord* record = EventWindow();
  if (record == nullptr) return EM_FALSE;
  const char* key = event->key;
  // Only a single ASCII letter gives a symbol, in lower case: "A" gives 'a', while "Enter", "1"
  // and a letter of several UTF-8 bytes give 0.
  const bool oneLetter =
      key[0] != '\0' && key[1] == '\0' && std::isalpha(static_cast<unsigned char>(key[0]));
  KeyStroke stroke{};
  stroke.usage = UsageOfCode(event->code);
  stroke.symbol =
      oneLetter ? static_cast<uint32_t>(std::tolower(static_cast<unsigned char>(key[0]))) : 0;
  stroke.pressed = eventType == EMSCRIPTEN_EVENT_KEYDOWN;
  stroke.repeat = event->repeat != 0;
  stroke.alt = event->altKey != 0;
  stroke.ctrl = event->ctrlKey != 0;
  stroke.shift = event->shiftKey != 0;
  stroke.numLock = true;
  const KeyMessage translated = TranslateKey(stroke);
  // Key 0 stands for no DirectInput key. The state is written whether or not the stroke also makes
  // a message.
  if (translated.directInputKey != 0) {
    SharedInput().keys[translated.directInputKey] = stroke.pressed ? 0x80 : 0x00;
  }
  if (translated.message != WM_NULL) {
    PostToQueue(record, translated.message, translated.virtualKey, translated.lParam);
  }
  // Waking without a posted message does no harm: WaitMessage checks the queue again and goes back
  // to sleep.
  PageWake();
  // EM_TRUE makes Emscripten suppress the browser's default action for this key.
  return CodeTaken(event->code) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnMouse(int eventType, const EmscriptenMouseEvent* event, void*) {
  InputState& input = SharedInput();
  NoteCursor({static_cast<LONG>(event->screenX), static_cast<LONG>(event->screenY)});
  if (eventType == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    // Added rather than assigned, so that successive moves add up.
    input.moveX += static_cast<int32_t>(event->movementX);
    input.moveY += static_cast<int32_t>(event->movementY);
  } else if (event->button >= 0 && event->button < 3) {
    // DirectInput's order: left, right, middle.
    static constexpr int kButtonIndex[3] = {0, 2, 1};
    // The browser numbers the middle button 1 and the right one 2, so a right click lands in
    // buttons[1]. Buttons from 3 up are ignored.
    input.buttons[kButtonIndex[event->button]] = eventType == EMSCRIPTEN_EVENT_MOUSEDOWN ? 0x80 : 0;
  }
  // A click still gives the canvas the keyboard focus.
  return EM_FALSE;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* event, void*) {
  // One notch of 120 per line scrolled, upwards positive, as on the original.
  const double lines = event->deltaMode == DOM_DELTA_PIXEL ? event->deltaY / 100.0 : event->deltaY;
  // The browser counts downwards as positive, hence the subtraction: a pixel delta of 50 is half a
  // line and takes 60 off the wheel.
  SharedInput().wheel -= static_cast<int32_t>(lines * 120.0);
  return EM_FALSE;
}

// The document's focus and visibility, as they are now.
void TakePageState() {
  WindowRecord* record = EventWindow();
  if (record == nullptr) return;
  // Asks the page instead of reading the event, so focus, blur and visibility handlers can share
  // this. Both states are passed on each time, even when only one has changed.
  TakeWindowChange(*record, PageVisible() ? WindowChange::Restored : WindowChange::Minimized);
  TakeWindowChange(*record, PageFocused() ? WindowChange::FocusGained : WindowChange::FocusLost);
}

EM_BOOL OnFocus(int, const EmscriptenFocusEvent*, void*) {
  TakePageState();
  return EM_FALSE;
}

EM_BOOL OnCanvasBlur(int, const EmscriptenFocusEvent*, void*) {
  // Keys released meanwhile are not reported to the canvas.
  ForgetHeldInput();
  return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent*, void*) {
  TakePageState();
  return EM_FALSE;
}

// Passing null as the callback removes the handler, so one list serves both ways and attaching and
// detaching cannot drift apart.
void SetCallbacks(bool on) {
  const auto key = on ? OnKey : nullptr;
  const auto mouse = on ? OnMouse : nullptr;
  const auto focus = on ? OnFocus : nullptr;
  emscripten_set_keydown_callback(kCanvas, nullptr, EM_FALSE, key);
  emscripten_set_keyup_callback(kCanvas, nullptr, EM_FALSE, key);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, mouse);
  emscripten_set_mouseup_callback(kCanvas, nullptr, EM_FALSE, mouse);
  emscripten_set_mousemove_callback(kCanvas, nullptr, EM_FALSE, mouse);
  emscripten_set_wheel_callback(kCanvas, nullptr, EM_FALSE, on ? OnWheel : nullptr);
  // Separate from the window's blur below, because the canvas can lose the focus to another
  // element while the document keeps it.
  emscripten_set_blur_callback(kCanvas, nullptr, EM_FALSE, on ? OnCanvasBlur : nullptr);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, focus);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, focus);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, on ? OnVisibility : nullptr);
}

}  // namespace

void TakePageEventsFor(WindowRecord* window) {
  eventWindow = window;
  // Set before the handlers are attached, so that the first change starts from the page's present
  // state. TakeActivityChange is not run for this.
  window->activity.focused = PageFocused();
  window->activity.minimized = !PageVisible();
  SetCallbacks(true);
}

void StopPageEvents() {
  SetCallbacks(false);
  eventWindow = nullptr;
}

void TakeWindowChange(WindowRecord& window, WindowChange change) {
  TakeActivityChange(&window, window.activity, change);
  // A sleeping WaitMessage has to look at the queue again, in case the change put a message there.
  PageWake();
}
