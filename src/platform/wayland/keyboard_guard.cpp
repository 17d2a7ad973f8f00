// Holding a keyboard's modifiers back until its keymap has come.
#include "wayland/keyboard_guard.h"

#include <wayland-client.h>

#include <deque>

namespace {

// The arguments of one modifiers event, kept so that it can be delivered later.
struct Modifiers {
  uint32_t serial, depressed, latched, locked, group;
};

// Stands between the compositor and the listener it wraps. The listener's table is kept by
// pointer, so it must live as long as the keyboard's events may come.
struct KeyboardGuard {
  const wl_keyboard_listener* listener;
  void* data;
  bool keymapGiven = false;
  bool modifiersHeld = false;
  Modifiers held{};
};

// Never freed: the keyboards' listeners may be called until the process
// ends, and nothing tells when a keyboard is destroyed.
std::deque<KeyboardGuard>& Guards() {
  // A deque keeps its elements in place when it grows at the end, so the pointers GuardKeyboard
  // hands out stay valid.
  static auto* guards = new std::deque<KeyboardGuard>;
  return *guards;
}

KeyboardGuard& Of(void* data) { return *static_cast<KeyboardGuard*>(data); }

void PassModifiers(KeyboardGuard& guard, wl_keyboard* keyboard, const Modifiers& m) {
  if (guard.listener->modifiers == nullptr) return;
  guard.listener->modifiers(guard.data, keyboard, m.serial, m.depressed, m.latched, m.locked,
                            m.group);
}

// The listener gets the keymap first and the held modifiers straight after, so it can interpret
// them. With another format they stay held until an XKB keymap comes.
void OnKeymap(void* data, wl_keyboard* keyboard, uint32_t format, int32_t fd, uint32_t size) {
  KeyboardGuard& guard = Of(data);
  guard.listener->keymap(guard.data, keyboard, format, fd, size);
  // SDL ignores any other format, and keeps no keymap then.
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) return;
  guard.keymapGiven = true;
  if (guard.modifiersHeld) {
    guard.modifiersHeld = false;
    PassModifiers(guard, keyboard, guard.held);
  }
}

void OnEnter(void* data, wl_keyboard* keyboard, uint32_t serial, wl_surface* surface,
             wl_array* keys) {
  KeyboardGuard& guard = Of(data);
  guard.listener->enter(guard.data, keyboard, serial, surface, keys);
}

void OnLeave(void* data, wl_keyboard* keyboard, uint32_t serial, wl_surface* surface) {
  KeyboardGuard& guard = Of(data);
  guard.listener->leave(guard.data, keyboard, serial, surface);
}

void OnKey(void* data, wl_keyboard* keyboard, uint32_t serial, uint32_t time, uint32_t key,
           uint32_t state) {
  KeyboardGuard& guard = Of(data);
  guard.listener->key(guard.data, keyboard, serial, time, key, state);
}

// Before the keymap just the latest event is held: each carries the whole modifier state, so it
// replaces the one before.
void OnModifiers(void* data, wl_keyboard* keyboard, uint32_t serial, uint32_t depressed,
                 uint32_t latched, uint32_t locked, uint32_t group) {
  KeyboardGuard& guard = Of(data);
  const Modifiers modifiers{serial, depressed, latched, locked, group};
  if (guard.keymapGiven) {
    PassModifiers(guard, keyboard, modifiers);
  } else {
    guard.held = modifiers;
    guard.modifiersHeld = true;
  }
}

void OnRepeatInfo(void* data, wl_keyboard* keyboard, int32_t rate, int32_t delay) {
  KeyboardGuard& guard = Of(data);
  // A listener may leave this entry null, and libwayland would call ours regardless.
  if (guard.listener->repeat_info != nullptr) {
    guard.listener->repeat_info(guard.data, keyboard, rate, delay);
  }
}

const wl_keyboard_listener guardListener{OnKeymap, OnEnter,     OnLeave,
                                         OnKey,    OnModifiers, OnRepeatInfo};

}  // namespace

// The returned table and the replaced `*data` belong together: the guard's handlers take their
// data for a KeyboardGuard, which holds the original pair.
ListenerTable GuardKeyboard(ListenerTable listener, void** data) {
  Guards().push_back({reinterpret_cast<const wl_keyboard_listener*>(listener), *data});
  *data = &Guards().back();
  return reinterpret_cast<ListenerTable>(const_cast<wl_keyboard_listener*>(&guardListener));
}
