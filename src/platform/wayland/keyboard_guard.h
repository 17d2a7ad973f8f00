// A keyboard's modifiers before its keymap. SDL 2.26 applies modifiers to
// the state its keymap gave without looking whether a keymap came, and
// crashes when the compositor sends enter and modifiers first (sway does
// once a virtual keyboard has gone and no real key was pressed since). The
// guard holds modifiers back until a keymap has been passed on, then passes
// on the last ones held.
#pragma once

#include "wayland/listeners.h"

// The listener hook, for a listener put on a wl_keyboard: the listener to
// add instead; *data becomes the guard's record, which passes each event on
// to `listener` with the original data. Records last as long as the
// process.
ListenerTable GuardKeyboard(ListenerTable listener, void** data);
