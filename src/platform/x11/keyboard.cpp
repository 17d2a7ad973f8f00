#include "x11/keyboard.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <cstdint>

#include "common/evdev_keys.h"
#include "common/event_translation.h"
#include "common/input_state.h"
#include "common/message_queue.h"
#include "x11/events.h"
#include "x11/x11_window.h"

namespace {

// X numbers a key as its Linux input code plus this.
constexpr unsigned EvdevOffset = 8;
// Linux input codes of the modifier keys whose state the strokes carry.
constexpr unsigned LeftCtrl = 29;
constexpr unsigned LeftShift = 42;
constexpr unsigned RightShift = 54;
constexpr unsigned LeftAlt = 56;
constexpr unsigned RightCtrl = 97;
constexpr unsigned RightAlt = 100;

// The layout's character for a key symbol: Latin-1 symbols are their
// characters, Unicode ones carry theirs; 0 for the rest.
uint32_t CharacterOf(KeySym symbol) {
  if (symbol >= 0x20 && symbol <= 0xFF) return static_cast<uint32_t>(symbol);
  if ((symbol & 0xFF000000UL) == 0x01000000UL) return static_cast<uint32_t>(symbol & 0xFFFFFF);
  return 0;
}

}  // namespace

void X11Keyboard::Start(Display* connection) {
  display = connection;
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(display, True, &detectable);
  numLockMask = XkbKeysymToModifiers(display, XK_Num_Lock);
}

void X11Keyboard::Pass(X11Window* window, unsigned code, unsigned state, bool pressed,
                       bool repeat) {
  const unsigned evdev = code >= EvdevOffset ? code - EvdevOffset : 0;
  if (evdev == LeftAlt) leftAlt = pressed;
  if (evdev == RightAlt) rightAlt = pressed;
  if (evdev == LeftCtrl || evdev == RightCtrl) ctrl[evdev == RightCtrl] = pressed;
  if (evdev == LeftShift || evdev == RightShift) shift[evdev == RightShift] = pressed;
  const KeySym symbol =
      XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), XkbGroupForCoreState(state), 0);
  // Right Alt that the layout uses as AltGr is Ctrl+Alt, as on the
  // original: a key pressed with it is an ordinary key, not a system key.
  const bool altGr = rightAlt && RightAltIsAltGr();
  const KeyStroke stroke{UsageOfEvdevCode(evdev),
                         CharacterOf(symbol),
                         pressed,
                         repeat,
                         leftAlt || rightAlt,
                         ctrl[0] || ctrl[1] || altGr,
                         shift[0] || shift[1],
                         (state & numLockMask) != 0};
  const KeyMessage translated = TranslateKey(stroke);
  if (translated.directInputKey != 0) {
    SharedInput().keys[translated.directInputKey] = pressed ? 0x80 : 0x00;
  }
  if (window != nullptr && translated.message != WM_NULL) {
    PostToQueue(window->record, translated.message, translated.virtualKey, translated.lParam);
  }
}

void X11Keyboard::Take(X11Window* window, const XKeyEvent& key) {
  const bool pressed = key.type == KeyPress;
  const unsigned code = key.keycode & 0xFF;
  const bool repeat = pressed && down[code];
  down[code] = pressed;
  Pass(window, code, key.state, pressed, repeat);
}

void X11Keyboard::FocusLeft(X11Window* window) {
  for (unsigned code = 0; code < down.size(); ++code) {
    if (!down[code]) continue;
    down[code] = false;
    Pass(window, code, 0, false, false);
  }
  leftAlt = rightAlt = false;
}
