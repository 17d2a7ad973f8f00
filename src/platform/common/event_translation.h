// Turning what the window system reports into what the program receives,
// as pure functions of a description that names no window system's type: keys are given
// by their USB HID keyboard usage (the physical key) and the character the
// layout puts on them.
#pragma once

#include "platform/windows_types.h"

struct KeyStroke {
  uint32_t usage;   // USB HID keyboard usage: 0x04 'a' ... 0x1E '1' ... 0x58 keypad Enter
  uint32_t symbol;  // the layout's character for the key, 0 when it has none
  bool pressed;     // false: released
  bool repeat;      // an auto-repeated press
  bool alt;
  bool ctrl;
  bool shift;
  bool numLock;
};

struct KeyMessage {
  UINT message;        // WM_KEYDOWN, WM_SYSKEYDOWN, WM_KEYUP, WM_SYSKEYUP; WM_NULL: no message
  WPARAM virtualKey;   // 0 when the key has no virtual-key code
  LPARAM lParam;       // repeat count, scan code and the state bits of the original
  int directInputKey;  // index in the 256-byte keyboard state, 0 when none
};

// Event intake, for every key event: the message the program receives (if
// any) and the keyboard-state index the key sets or clears.
KeyMessage TranslateKey(const KeyStroke& stroke);

// What the window system says about a window's state; the application is
// active while one of its windows is shown, not minimised, and has the focus.
enum class WindowChange { Shown, Hidden, Minimized, Restored, FocusGained, FocusLost };

struct WindowActivity {
  bool shown = false;
  bool minimized = false;
  bool focused = false;
  bool Active() const { return shown && !minimized && focused; }
};

// Event intake, for every window event that bears on activation: the
// window's state after `change`.
WindowActivity ApplyWindowChange(WindowActivity activity, WindowChange change);
