// The seat's keyboard and pointer. The keymap comes through xkbcommon (a
// keymap that cannot be mapped or compiled ends the program with a message
// and 1); keys become the same key messages and keyboard state as on X,
// repeated by the program itself at the compositor's rate; the keyboard's
// focus is the window's activation; the pointer gives the cursor position
// and the mouse state, and shows the cursor theme's arrow.
#pragma once

#include <cstdint>

#include "wayland/session.h"

// The registry: the seat (one; further ones are left aside). Its keyboard
// and pointer come and go with its capabilities.
void AddSeat(WaylandSession& session, wl_seat* seat);
// The connection's end.
void DropInput(WaylandSession& session);
// A window goes: the focus leaves it.
void ForgetInputFocus(WaylandSession& session, WaylandWindow& window);
// Event intake, after reading: repeats of the key held that are due by now.
void RepeatHeldKey(WaylandSession& session);
// WaitForEvents: milliseconds until the next repeat is due (at most
// `limit`).
int UntilNextRepeat(const WaylandSession& session, int limit);
// GetCursorPos: the pointer's last place over a window, in its units.
bool PointerPosition(const WaylandSession& session, int32_t* x, int32_t* y);
