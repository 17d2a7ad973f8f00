// The connection to the compositor: made when the video system starts on
// Wayland, with every wait on the compositor bounded, and watched for its
// loss, which ends the program with a message and 1 as losing the X server
// does.
#pragma once

#include <string>

#include "wayland/session.h"

// The video system's start: connects to the display WAYLAND_SOCKET hands
// over or WAYLAND_DISPLAY names, binds the globals and waits, bounded, for
// the seat's keyboard. False, with the connection closed and the reason in
// one line in *why, when it cannot be reached, does not answer within a few
// seconds, or has no shared memory, shell or keyboard; *refused is set when
// it was reached but kept silent or refused (nothing can be shown there).
bool ConnectWayland(WaylandSession& session, std::string* why, bool* refused);
// The video system's stop.
void DisconnectWayland(WaylandSession& session);

// Event intake: reads what the compositor sent, waiting at most timeoutMs
// (0: not at all), and dispatches it. Ends the program when the connection
// broke.
void ReadWaylandEvents(WaylandSession& session, int timeoutMs);
// Waiting for a buffer: reads and dispatches only the events of `queue`,
// waiting at most timeoutMs; the others wait in theirs.
void ReadWaylandQueue(WaylandSession& session, wl_event_queue* queue, int timeoutMs);
// After requests: sends them; ends the program when the connection broke.
void FlushWayland(WaylandSession& session);
// Writes the one line and ends the process with 1; the exit handlers would
// release windows through the broken connection.
[[noreturn]] void EndWithLostDisplay();

// libwayland's own messages say less than the program's reasons: while
// quiet, they are dropped; afterwards they go to stderr as libwayland
// writes them.
void QuietWaylandLog(bool quiet);
