/*
 * Turns a fixed list of names into the server's atoms and returns them as one record.
 */
#include "x11/atoms.h"

#include <iterator>

X11Atoms InternX11Atoms(Display* display) {
  // The order must match X11Atoms' fields, which the return fills by position: names[2],
  // _NET_WM_PING, becomes ping.
  const char* names[] = {
      "WM_DELETE_WINDOW",           "WM_PROTOCOLS",    "_NET_WM_PING",      "_NET_WM_NAME",
      "_NET_WM_ICON_NAME",          "UTF8_STRING",     "_NET_WM_PID",       "_NET_WM_WINDOW_TYPE",
      "_NET_WM_WINDOW_TYPE_NORMAL", "_MOTIF_WM_HINTS", "_NET_WM_STATE",     "_NET_WM_STATE_HIDDEN",
      "_NET_WM_STATE_FULLSCREEN",   "WM_STATE",        "_NET_ACTIVE_WINDOW"};
  Atom atoms[std::size(names)];
  // False has the server create names it lacks.
  XInternAtoms(display, const_cast<char**>(names), static_cast<int>(std::size(names)), False,
               atoms);
  return {atoms[0], atoms[1], atoms[2],  atoms[3],  atoms[4],  atoms[5],  atoms[6], atoms[7],
          atoms[8], atoms[9], atoms[10], atoms[11], atoms[12], atoms[13], atoms[14]};
}
