// The X atoms the window system names: the window manager's protocols and
// hints, the title's encoding, the window's states and the activation
// request.
#pragma once

#include <X11/Xlib.h>

struct X11Atoms {
  Atom deleteWindow;
  Atom protocols;
  Atom ping;
  Atom name;
  Atom iconName;
  Atom utf8;
  Atom pid;
  Atom windowType;
  Atom normalType;
  Atom motifHints;
  Atom state;
  Atom hidden;
  Atom fullScreen;
  Atom wmState;
  Atom activeWindow;
};

// All of them in one request.
X11Atoms InternX11Atoms(Display* display);
