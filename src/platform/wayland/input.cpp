// The keyboard through xkbcommon and the pointer.
#include "wayland/input.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "common/activation.h"
#include "common/evdev_keys.h"
#include "common/event_translation.h"
#include "common/input_state.h"
#include "common/message_queue.h"
#include "common/window_record.h"
#include "wayland/outputs.h"

namespace {

// Evdev codes of the keys and buttons read here (linux/input-event-codes.h).
constexpr uint32_t kLeftAlt = 56;
// These are evdev codes as Wayland sends them. xkbcommon numbers the same keys 8 higher, so the
// right Alt is 100 here and 108 wherever a keycode goes to xkb.
constexpr uint32_t kRightAlt = 100;
constexpr uint32_t kFirstButton = 0x110;  // left, right, middle, side
// The wheel moves this much per notch in the mouse state, as on the
// original; Wayland's axis moves 10 units a notch.
constexpr int32_t kWheelStep = 120;
constexpr double kAxisPerNotch = 10.0;

// The steady clock is unaffected by changes to the system time, so setting the clock neither
// stalls a held key nor sets off a run of repeats.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Every listener in this file is registered with the session's address as its data, which makes
// this cast valid and requires the session to stay where it is while the seat's objects live.
WaylandSession& SessionOf(void* data) { return *static_cast<WaylandSession*>(data); }

// --- keyboard ---

[[noreturn]] void EndWithBadKeymap(const char* why) {
  const std::string line =
      std::string("The Wayland compositor's keyboard map cannot be used: ") + why + "\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  _exit(1);
}

void DropKeymap(WaylandKeyboard& keyboard) {
  // Both unref calls accept null, so this also works before any keymap came. A null state
  // afterwards is what OnKey and OnModifiers take as "no keymap yet".
  xkb_state_unref(keyboard.state);
  xkb_keymap_unref(keyboard.keymap);
  keyboard.state = nullptr;
  keyboard.keymap = nullptr;
}

// The keysym the layout puts on a key without modifiers, in the current
// layout.
xkb_keysym_t PlainSymbol(const WaylandKeyboard& keyboard, xkb_keycode_t code) {
  // Level 0 is the key without Shift or AltGr, so the A key gives "a" even while Shift is held. An
  // invalid layout falls back to the first, and a key with no symbols gives XKB_KEY_NoSymbol.
  const xkb_layout_index_t layout = xkb_state_key_get_layout(keyboard.state, code);
  const xkb_keysym_t* symbols = nullptr;
  const int count = xkb_keymap_key_get_syms_by_level(
      keyboard.keymap, code, layout == XKB_LAYOUT_INVALID ? 0 : layout, 0, &symbols);
  return count > 0 ? symbols[0] : XKB_KEY_NoSymbol;
}

// The descriptor belongs to this handler, so it is closed on each path that goes on running;
// otherwise every keymap change would leak one. The mapping stays valid after the close.
void OnKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  WaylandKeyboard& keyboard = SessionOf(data).keyboard;
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    close(fd);
    return;
  }
  // Mapped privately: the compositor's file is never written, and changes
  // it makes later do not reach the text being compiled.
  void* text = size > 0 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
  close(fd);
  if (text == MAP_FAILED) EndWithBadKeymap(size > 0 ? std::strerror(errno) : "it is empty");
  // The size sent includes the text's terminating zero. strnlen stops there, and at the end of the
  // mapping if there is none.
  xkb_keymap* keymap =
      xkb_keymap_new_from_buffer(keyboard.context, static_cast<const char*>(text),
                                 strnlen(static_cast<const char*>(text), size),
                                 XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (keymap == nullptr) EndWithBadKeymap("it does not compile");
  xkb_state* state = xkb_state_new(keymap);
  if (state == nullptr) {
    xkb_keymap_unref(keymap);
    EndWithBadKeymap("no state for it");
  }
  // The old keymap goes once the new one and its state both exist, so the keyboard is not left
  // with half of a pair. The new state starts with no modifiers until the next OnModifiers.
  DropKeymap(keyboard);
  keyboard.keymap = keymap;
  keyboard.state = state;
  // Needs the new keymap and state in place, since PlainSymbol reads both. PassKey uses the answer
  // to tell AltGr from a plain right Alt.
  keyboard.rightAltIsAltGr = PlainSymbol(keyboard, kRightAlt + 8) == XKB_KEY_ISO_Level3_Shift;
}

void TakeFocus(WaylandSession& session, WaylandWindow* window, bool gained) {
  if (window == nullptr || window->record == nullptr) return;
  WindowRecord& record = *window->record;
  TakeActivityChange(&record, record.activity,
                     gained ? WindowChange::FocusGained : WindowChange::FocusLost);
  (void)session;
}

// The array of keys already held is not read: a key pressed before the window got the focus has no
// effect here until its next event.
void OnEnter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
  WaylandSession& session = SessionOf(data);
  WaylandWindow* window = WindowOfSurface(session, surface);
  if (window == nullptr) return;
  session.keyboard.focus = window;
  TakeFocus(session, window, true);
}

void StopRepeat(WaylandKeyboard& keyboard) { keyboard.repeatKey = 0; }

// A leave for a surface other than the focused window's changes nothing. The Alt flags and the
// repeat are cleared because the releases of keys still held now go to another client, and the key
// would repeat on without end.
void OnLeave(void* data, wl_keyboard*, uint32_t, wl_surface* surface) {
  WaylandSession& session = SessionOf(data);
  WaylandWindow* window = WindowOfSurface(session, surface);
  if (window == nullptr || window != session.keyboard.focus) return;
  session.keyboard.focus = nullptr;
  session.keyboard.leftAlt = session.keyboard.rightAlt = false;
  StopRepeat(session.keyboard);
  TakeFocus(session, window, false);
}

bool Active(const WaylandKeyboard& keyboard, const char* modifier) {
  // The call gives 1 for active, 0 for inactive and -1 when the keymap has no such modifier; the
  // comparison takes the last as not held.
  return xkb_state_mod_name_is_active(keyboard.state, modifier, XKB_STATE_MODS_EFFECTIVE) > 0;
}

// Serves both real key events and the repeats from RepeatHeldKey. A stroke can have two effects:
// it sets the key's slot in the shared state that stands for DirectInput's, and it posts a window
// message if a window has the focus.
void PassKey(WaylandSession& session, uint32_t code, bool pressed, bool repeat) {
  WaylandKeyboard& keyboard = session.keyboard;
  const xkb_keycode_t xkbCode = code + 8;
  const uint32_t symbol = xkb_keysym_to_utf32(PlainSymbol(keyboard, xkbCode));
  // On layouts with AltGr, Windows reports the right Alt as Ctrl and Alt together, so it sets both
  // flags of the stroke below.
  const bool altGr = keyboard.rightAlt && keyboard.rightAltIsAltGr;
  // The compositor sends the new modifier state after the key event, so xkb does not yet know of
  // an Alt that is just going down. The two flags kept by OnKey fill that gap.
  const KeyStroke stroke{
      UsageOfEvdevCode(code),
      symbol,
      pressed,
      repeat,
      Active(keyboard, XKB_MOD_NAME_ALT) || keyboard.leftAlt || keyboard.rightAlt,
      Active(keyboard, XKB_MOD_NAME_CTRL) || altGr,
      Active(keyboard, XKB_MOD_NAME_SHIFT),
      Active(keyboard, XKB_MOD_NAME_NUM)};
  const KeyMessage translated = TranslateKey(stroke);
  // A key of 0 means the stroke has no DirectInput counterpart, so no slot is touched. The window
  // message is decided separately.
  if (translated.directInputKey != 0) {
    SharedInput().keys[translated.directInputKey] = pressed ? 0x80 : 0x00;
  }
  WaylandWindow* window = keyboard.focus;
  if (window != nullptr && window->record != nullptr && translated.message != WM_NULL) {
    PostToQueue(window->record, translated.message, translated.virtualKey, translated.lParam);
  }
}

void OnKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t code, uint32_t state) {
  WaylandSession& session = SessionOf(data);
  WaylandKeyboard& keyboard = session.keyboard;
  // Keys before any keymap have no meaning yet.
  if (keyboard.state == nullptr || keyboard.focus == nullptr) return;
  const bool pressed = state == WL_KEYBOARD_KEY_STATE_PRESSED;
  // Set before PassKey, so that the press of Alt itself already counts as made with Alt held.
  if (code == kLeftAlt) keyboard.leftAlt = pressed;
  if (code == kRightAlt) keyboard.rightAlt = pressed;
  PassKey(session, code, pressed, false);
  // The newest repeating key takes over from the one before. Keys the keymap marks as not
  // repeating, usually the modifiers, leave a running repeat alone.
  if (pressed && keyboard.rate > 0 && xkb_keymap_key_repeats(keyboard.keymap, code + 8)) {
    // Stored one higher so that 0 can mean "nothing repeats": code 30 is kept as 31, and
    // RepeatHeldKey takes the one off again. Only the release of this same key stops it.
    keyboard.repeatKey = code + 1;
    keyboard.nextRepeatMs = NowMs() + keyboard.delay;
  } else if (!pressed && keyboard.repeatKey == code + 1) {
    StopRepeat(keyboard);
  }
}

void OnModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                 uint32_t locked, uint32_t group) {
  WaylandKeyboard& keyboard = SessionOf(data).keyboard;
  // Before a keymap they mean nothing; the next ones come with the keymap.
  if (keyboard.state == nullptr) return;
  // Any group number the compositor sends names one of the keymap's
  // layouts.
  const xkb_layout_index_t layouts = xkb_keymap_num_layouts(keyboard.keymap);
  // Group 5 with two layouts picks layout 1. The test for zero layouts keeps the remainder from
  // dividing by zero.
  const xkb_layout_index_t layout = layouts > 0 ? group % layouts : 0;
  xkb_state_update_mask(keyboard.state, depressed, latched, locked, 0, 0, layout);
}

void OnRepeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
  WaylandKeyboard& keyboard = SessionOf(data).keyboard;
  // A negative rate becomes 0, which means no repeat and also stops one that is running. The cap
  // of 1000 a second matches the shortest interval RepeatHeldKey uses, one millisecond.
  keyboard.rate = std::clamp(rate, 0, 1000);
  keyboard.delay = std::clamp(delay, 0, 10000);
  if (keyboard.rate == 0) StopRepeat(keyboard);
}

const wl_keyboard_listener keyboardListener{OnKeymap, OnEnter,     OnLeave,
                                            OnKey,    OnModifiers, OnRepeatInfo};

// --- pointer ---

void ShowArrow(WaylandSession& session, uint32_t serial) {
  WaylandPointer& pointer = session.pointer;
  const int scale = pointer.focus != nullptr ? WindowScale(session, *pointer.focus) : 1;
  // Theme images have a fixed pixel size, so a window at another scale needs a new load. At size
  // 24 and scale 2, images of 48 pixels are loaded; the buffer scale below brings them back to 24
  // units, and the hotspot is halved to match. An XCURSOR_SIZE that is no number parses as 0 and
  // is raised to 8.
  if (pointer.theme == nullptr || pointer.themeScale != scale) {
    if (pointer.theme != nullptr) wl_cursor_theme_destroy(pointer.theme);
    const char* size = std::getenv("XCURSOR_SIZE");
    const int units = size != nullptr ? std::clamp(std::atoi(size), 8, 256) : 24;
    pointer.theme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), units * scale, session.shm);
    pointer.themeScale = scale;
  }
  if (pointer.theme == nullptr) return;
  wl_cursor* arrow = wl_cursor_theme_get_cursor(pointer.theme, "left_ptr");
  if (arrow == nullptr) arrow = wl_cursor_theme_get_cursor(pointer.theme, "default");
  if (arrow == nullptr || arrow->image_count == 0) return;
  wl_cursor_image* image = arrow->images[0];
  // The theme owns this buffer, so it is not destroyed here and lasts as long as the theme.
  wl_buffer* buffer = wl_cursor_image_get_buffer(image);
  if (buffer == nullptr) return;
  if (pointer.cursor == nullptr) pointer.cursor = wl_compositor_create_surface(session.compositor);
  wl_surface_attach(pointer.cursor, buffer, 0, 0);
  wl_surface_set_buffer_scale(pointer.cursor, scale);
  wl_surface_damage(pointer.cursor, 0, 0, static_cast<int32_t>(image->width),
                    static_cast<int32_t>(image->height));
  wl_surface_commit(pointer.cursor);
  // The compositor accepts a cursor only with the serial of the latest enter event, which is why
  // OnPointerEnter passes its own along.
  wl_pointer_set_cursor(pointer.pointer, serial, pointer.cursor,
                        static_cast<int32_t>(image->hotspot_x) / scale,
                        static_cast<int32_t>(image->hotspot_y) / scale);
}

void MoveTo(WaylandSession& session, wl_fixed_t x, wl_fixed_t y) {
  WaylandPointer& pointer = session.pointer;
  const double newX = wl_fixed_to_double(x);
  const double newY = wl_fixed_to_double(y);
  InputState& input = SharedInput();
  // Subtracting the truncated positions, not truncating the difference, keeps slow movement from
  // being lost: 10.6 to 11.2 adds 1, and 11.2 to 11.9 adds 0. The sum matches the whole units the
  // cursor has moved.
  input.moveX += static_cast<int32_t>(newX) - static_cast<int32_t>(pointer.x);
  input.moveY += static_cast<int32_t>(newY) - static_cast<int32_t>(pointer.y);
  pointer.x = newX;
  pointer.y = newY;
  NoteCursor({static_cast<LONG>(newX), static_cast<LONG>(newY)});
}

void OnPointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x,
                    wl_fixed_t y) {
  WaylandSession& session = SessionOf(data);
  WaylandWindow* window = WindowOfSurface(session, surface);
  if (window == nullptr) return;
  // The position is set directly instead of through MoveTo, so the jump from where the pointer
  // left to where it comes back does not count as mouse movement.
  session.pointer.focus = window;
  session.pointer.enterSerial = serial;
  session.pointer.x = wl_fixed_to_double(x);
  session.pointer.y = wl_fixed_to_double(y);
  NoteCursor({static_cast<LONG>(session.pointer.x), static_cast<LONG>(session.pointer.y)});
  ShowArrow(session, serial);
}

void OnPointerLeave(void* data, wl_pointer*, uint32_t, wl_surface* surface) {
  WaylandSession& session = SessionOf(data);
  if (WindowOfSurface(session, surface) == session.pointer.focus) session.pointer.focus = nullptr;
}

void OnMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  WaylandSession& session = SessionOf(data);
  if (session.pointer.focus != nullptr) MoveTo(session, x, y);
}

void OnButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
  if (SessionOf(data).pointer.focus == nullptr) return;
  // Codes 0x110 to 0x113 fill slots 0 to 3; a further button such as 0x114 is dropped before it
  // could index past them.
  if (button < kFirstButton || button >= kFirstButton + 4) return;
  SharedInput().buttons[button - kFirstButton] =
      state == WL_POINTER_BUTTON_STATE_PRESSED ? 0x80 : 0x00;
}

// A notch down arrives as 10.0 and takes 120 off the wheel; a touchpad step of 2.5 takes off 30.
// Horizontal scrolling is ignored.
void OnAxis(void* data, wl_pointer*, uint32_t, uint32_t axis, wl_fixed_t value) {
  if (SessionOf(data).pointer.focus == nullptr || axis != WL_POINTER_AXIS_VERTICAL_SCROLL) return;
  // Down the page is positive here, towards the user in the mouse state.
  SharedInput().wheel -=
      static_cast<int32_t>(wl_fixed_to_double(value) / kAxisPerNotch * kWheelStep);
}

// Movement, buttons and wheel are applied as they arrive, so the end of a group needs no work. The
// empty handlers must exist all the same: libwayland aborts when an event meets a null listener
// entry.
void OnFrame(void*, wl_pointer*) {}
void OnAxisSource(void*, wl_pointer*, uint32_t) {}
void OnAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void OnAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
void OnAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}

const wl_pointer_listener pointerListener{OnPointerEnter, OnPointerLeave, OnMotion,     OnButton,
                                          OnAxis,         OnFrame,        OnAxisSource, OnAxisStop,
                                          OnAxisDiscrete, OnAxisValue120};

// --- seat ---

void DropKeyboard(WaylandSession& session) {
  WaylandKeyboard& keyboard = session.keyboard;
  if (keyboard.keyboard == nullptr) return;
  // No leave event comes once the keyboard is gone, so the window is told here that it lost the
  // focus. The pointer is cleared first, as in OnLeave.
  if (keyboard.focus != nullptr) {
    WaylandWindow* window = keyboard.focus;
    keyboard.focus = nullptr;
    TakeFocus(session, window, false);
  }
  // The release request tells the compositor too, but older versions of the interface lack it;
  // there the object is destroyed on this side only.
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(keyboard.keyboard)) >=
      WL_KEYBOARD_RELEASE_SINCE_VERSION) {
    wl_keyboard_release(keyboard.keyboard);
  } else {
    wl_keyboard_destroy(keyboard.keyboard);
  }
  keyboard.keyboard = nullptr;
  StopRepeat(keyboard);
  keyboard.leftAlt = keyboard.rightAlt = false;
}

void DropPointer(WaylandSession& session) {
  WaylandPointer& pointer = session.pointer;
  if (pointer.pointer == nullptr) return;
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(pointer.pointer)) >=
      WL_POINTER_RELEASE_SINCE_VERSION) {
    wl_pointer_release(pointer.pointer);
  } else {
    wl_pointer_destroy(pointer.pointer);
  }
  pointer.pointer = nullptr;
  // The cursor surface and theme are kept, so a pointer plugged in again can reuse them; DropInput
  // frees them.
  pointer.focus = nullptr;
}

// Comes at start-up and again whenever a device kind appears or goes. The null checks keep a
// repeated announcement from making a second keyboard or pointer, and a capability that is missing
// drops the device it stood for.
void OnCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
  WaylandSession& session = SessionOf(data);
  session.seatCapabilities = capabilities;
  session.seatAnswered = true;
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && session.keyboard.keyboard == nullptr) {
    session.keyboard.keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(session.keyboard.keyboard, &keyboardListener, &session);
  } else if (!(capabilities & WL_SEAT_CAPABILITY_KEYBOARD)) {
    DropKeyboard(session);
  }
  if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && session.pointer.pointer == nullptr) {
    session.pointer.pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(session.pointer.pointer, &pointerListener, &session);
  } else if (!(capabilities & WL_SEAT_CAPABILITY_POINTER)) {
    DropPointer(session);
  }
}

void OnSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener seatListener{OnCapabilities, OnSeatName};

}  // namespace

void AddSeat(WaylandSession& session, wl_seat* seat) {
  session.seat = seat;
  // The context must exist before any keyboard does, because OnKeymap compiles with it as soon as
  // the first keymap arrives.
  if (session.keyboard.context == nullptr) {
    session.keyboard.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  }
  wl_seat_add_listener(seat, &seatListener, &session);
}

// The keyboard goes before its keymap, and the keymap before the context. Each step copes with a
// part that was never made, since DisconnectWayland also runs after a start-up that failed
// halfway.
void DropInput(WaylandSession& session) {
  DropKeyboard(session);
  DropPointer(session);
  DropKeymap(session.keyboard);
  if (session.keyboard.context != nullptr) xkb_context_unref(session.keyboard.context);
  session.keyboard.context = nullptr;
  if (session.pointer.cursor != nullptr) wl_surface_destroy(session.pointer.cursor);
  if (session.pointer.theme != nullptr) wl_cursor_theme_destroy(session.pointer.theme);
  session.pointer.cursor = nullptr;
  session.pointer.theme = nullptr;
  if (session.seat != nullptr) {
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(session.seat)) >=
        WL_SEAT_RELEASE_SINCE_VERSION) {
      wl_seat_release(session.seat);
    } else {
      wl_seat_destroy(session.seat);
    }
  }
  session.seat = nullptr;
}

// The focus pointers are plain addresses, so this has to run before the window is freed, or the
// next key or motion event would reach through a dead one. Unlike OnLeave, it reports no loss of
// focus to the window.
void ForgetInputFocus(WaylandSession& session, WaylandWindow& window) {
  if (session.keyboard.focus == &window) {
    session.keyboard.focus = nullptr;
    StopRepeat(session.keyboard);
  }
  if (session.pointer.focus == &window) session.pointer.focus = nullptr;
}

void RepeatHeldKey(WaylandSession& session) {
  WaylandKeyboard& keyboard = session.keyboard;
  if (keyboard.repeatKey == 0 || keyboard.rate <= 0) return;
  const int64_t now = NowMs();
  // A rate of 25 a second gives 40 ms, and 30 gives 33 because the division drops the rest.
  const int64_t interval = std::max<int64_t>(1, 1000 / keyboard.rate);
  // After a stall the repeats go on from now, not in a burst.
  if (now - keyboard.nextRepeatMs > interval) keyboard.nextRepeatMs = now;
  // With a 40 ms interval, a call 100 ms late has its due time moved to now, so one repeat passes
  // and the next is due in 40 ms. A call exactly 40 ms late passes two, the most one call can
  // give.
  while (keyboard.repeatKey != 0 && now >= keyboard.nextRepeatMs) {
    PassKey(session, keyboard.repeatKey - 1, true, true);
    keyboard.nextRepeatMs += interval;
  }
}

int UntilNextRepeat(const WaylandSession& session, int limit) {
  const WaylandKeyboard& keyboard = session.keyboard;
  if (keyboard.repeatKey == 0 || keyboard.rate <= 0) return limit;
  const int64_t left = keyboard.nextRepeatMs - NowMs();
  // Meant to bound a wait: with 15 ms left and a limit of 100 it gives 15, and an overdue repeat
  // gives 0. The limit must not be negative, as clamp needs its bounds in order.
  return static_cast<int>(std::clamp<int64_t>(left, 0, limit));
}

// Gives the last position the pointer events reported, in the window's units and truncated as in
// MoveTo, so it agrees with what NoteCursor was told. The values stay after the pointer has left.
bool PointerPosition(const WaylandSession& session, int32_t* x, int32_t* y) {
  *x = static_cast<int32_t>(session.pointer.x);
  *y = static_cast<int32_t>(session.pointer.y);
  return true;
}
