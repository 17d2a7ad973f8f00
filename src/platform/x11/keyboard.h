// The keyboard on X: each key's identity from its keycode through the table
// the Wayland side uses (../common/evdev_keys.cpp), the layout's character,
// the modifiers' state as the strokes carry it, AltGr, and repeats told
// from presses by the keys held (detectable auto-repeat: a held key
// repeats as presses alone, without a release before each).
#pragma once

#include <X11/Xlib.h>

#include <bitset>

struct X11Window;

struct X11Keyboard {
  Display* display = nullptr;
  unsigned numLockMask = 0;
  std::bitset<256> down;
  bool leftAlt = false;
  bool rightAlt = false;
  bool ctrl[2] = {false, false};
  bool shift[2] = {false, false};

  // The window system's start, on its connection.
  void Start(Display* connection);
  // A key event of `window` (null: of no window of the program): the
  // keyboard state, and the key's message to the window's queue.
  void Take(X11Window* window, const XKeyEvent& key);
  // The focus left the window: keys held are released, as the keyboard is
  // no longer the window's.
  void FocusLeft(X11Window* window);

 private:
  void Pass(X11Window* window, unsigned code, unsigned state, bool pressed, bool repeat);
};
