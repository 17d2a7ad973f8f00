/*
 * Asks the server for two properties of the window and reports it minimised when either says so;
 * one that is missing or not of format 32 counts as no.
 */
#include "x11/iconic_state.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "x11/atoms.h"
#include "x11/x11_window.h"

bool X11WindowIconic(const X11Window& window, const X11Atoms& atoms) {
  bool iconic = false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(window.display, window.window, atoms.wmState, 0, 2, False, atoms.wmState,
                         &type, &format, &count, &left, &data) == Success &&
      data != nullptr) {
    if (format == 32 && count >= 1) {
      // Xlib returns format-32 items as longs, even where a long has 64 bits.
      iconic = reinterpret_cast<const long*>(data)[0] == IconicState;
    }
    XFree(data);
  }
  data = nullptr;
  if (XGetWindowProperty(window.display, window.window, atoms.state, 0, 64, False, XA_ATOM, &type,
                         &format, &count, &left, &data) == Success &&
      data != nullptr) {
    if (format == 32) {
      const auto* states = reinterpret_cast<const Atom*>(data);
      // An empty list finds nothing and keeps the first answer.
      iconic = iconic || std::find(states, states + count, atoms.hidden) != states + count;
    }
    XFree(data);
  }
  return iconic;
}
